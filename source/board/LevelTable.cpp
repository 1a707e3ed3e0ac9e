/*
 * Holds a fixed table of level rows and returns the row for a level number. Every lookup goes
 * through GetRow, which clamps out-of-range levels instead of failing.
 */
#include "board/LevelTable.h"

namespace
{
const sLevelData s_rows[LevelTable::ROW_COUNT] = {
    {1.0f, 0, 1.0f, 0x0F},   {1.05f, 0, 1.5f, 0x0F},  {1.1f, 0, 2.0f, 0x1F},   {1.15f, 0, 2.5f, 0x1F},
    {1.2f, 0, 3.0f, 0x3F},   {1.25f, 0, 3.5f, 0x3F},  {1.3f, 0, 4.0f, 0x3F},   {1.35f, 0, 4.5f, 0x3F},
    {1.4f, 0, 5.0f, 0x7F},   {1.42f, 0, 5.5f, 0x7F},  {1.44f, 0, 6.0f, 0x7F},  {1.46f, 0, 6.5f, 0x7F},
    {1.48f, 0, 7.5f, 0xFF},  {1.5f, 0, 8.0f, 0xFF},   {1.52f, 0, 8.5f, 0xFF},  {1.54f, 0, 9.0f, 0xFF},
    {1.56f, 0, 9.5f, 0xFF},  {1.58f, 0, 10.0f, 0xFF}, {1.6f, 0, 10.0f, 0xFF},  {1.61f, 0, 10.0f, 0xFF},
    {1.62f, 0, 10.0f, 0xFF}, {1.63f, 0, 10.0f, 0xFF}, {1.64f, 0, 10.0f, 0xFF}, {1.65f, 0, 10.0f, 0xFF},
    {1.66f, 0, 10.0f, 0xFF}, {1.67f, 0, 10.0f, 0xFF}, {1.68f, 0, 10.0f, 0xFF}, {1.69f, 0, 10.0f, 0xFF},
    {1.7f, 0, 10.0f, 0xFF},  {1.71f, 0, 10.0f, 0xFF}, {1.72f, 0, 10.0f, 0xFF}, {1.75f, 0, 10.0f, 0xFF},
    {1.8f, 0, 10.0f, 0xFF},  {1.9f, 0, 10.0f, 0xFF},  {2.0f, 0, 10.0f, 0xFF},  {2.5f, 0, 10.0f, 0xFF},
    {3.0f, 0, 10.0f, 0xFF},  {4.0f, 0, 10.0f, 0xFF},  {5.0f, 0, 10.0f, 0xFF},  {6.0f, 0, 10.0f, 0xFF}};
}

const sLevelData& LevelTable::GetRow(int level)
{
    // Negative levels read the first row, and levels past the end read the last row, so every
    // level beyond the table plays like the final row.
    if (level < 0)
        level = 0;
    if (level >= ROW_COUNT)
        level = ROW_COUNT - 1;
    return s_rows[level];
}
