#include "engine/kaBitmask.h"
#include "engine/kaMap.h"
#include "engine/kaMapTestSupport.h"
#include "engine/kaMultiSprite.h"
#include "engine/kaObject.h"
#include "engine/kaSprite.h"
#include "engine/kaSpriteTestSupport.h"

#include <gtest/gtest.h>

// The sprites' tile-map tests against a map of 8 x 8 blocks:
//
//       0  1  2  3  4  5
//   0   1  0  0  0  0  0      block 1: solid, top-left collision bit
//   1   0  1  0  3  0  4      block 2: only its 2 x 2 top-left corner solid
//   2   0  0  2  0 a1  0      block 3: solid, no collision bits
//   3   0  0  0  0  0  1      block 4: solid, only the top-right bit
//                             a1: animation 1, over block 1
namespace
{
class kaSpriteMap : public SpriteScene
{
protected:
    void SetUp() override
    {
        SpriteScene::SetUp();
        kaMapFileBuilder file;
        file.depth = 16;
        file.blockWidth = 8;
        file.blockHeight = 8;
        file.width = 6;
        file.height = 4;
        file.AddSolidGraphic(0);
        file.AddSolidGraphic(0xF800);
        file.AddSolidGraphic(0);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                file.graphics[2][static_cast<size_t>(y * 8 + x)] = 0x07E0;
        file.blocks = {{0, 0}, {1, kaMapReader::TILE_TL}, {2, kaMapReader::TILE_TL}, {1, 0}, {1, kaMapReader::TILE_TR}};
        file.anims.push_back({kaMapReader::ANIM_NONE, 0, {3}, 0});
        file.anims.push_back({kaMapReader::ANIM_NONE, 0, {1}, 0});
        file.layers = {{1, 0, 0, 0, 0, 0, 0, 1, 0, 3, 0, 4, 0, 0, 2, 0, -2, 0, 0, 0, 0, 0, 0, 1}};
        WriteDiskFile(scratch / "probe.fmp", file.Bytes());
        ASSERT_EQ(map.Load("probe.fmp", 0, 0, 48, 32), 0);

        WriteSquareSprite("plain", 1);
        WriteSquareSprite("probe", kaSprite::COLLISION_MAP);
        WriteSquareSprite("exact", kaSprite::COLLISION_MAP | kaSprite::COLLISION_EXACT);
    }

    // A sprite placed and updated, as its owner would do.
    kaSprite* Placed(const char* name, int x, int y)
    {
        kaSprite* sprite = new kaSprite(kaString(name));
        EXPECT_TRUE(sprite->IsLoaded()) << name;
        sprite->SetPos(x, y);
        sprite->Update(1.0f);
        return sprite;
    }

    kaMap map{true};
};
}

TEST_F(kaSpriteMap, EightProbesFindTheBlocksWithTheTopLeftBit)
{
    const struct
    {
        int x, y, key;
        int result;
    } cases[] = {
        // On block 1: the top-left probe hits it, the bottom-right one block 2.
        {8, 8, -1, 1},
        {8, 8, 2, 2},
        {8, 8, 3, -1},
        // Block 3 has no collision bit and block 4 only the top-right one.
        {24, 8, -1, -1},
        {40, 8, -1, -1},
        // Past the right and bottom edges the last column and row count,
        // above and left of the map the first ones.
        {44, 20, -1, 1},
        {-20, -20, -1, 1},
        // An animated cell is hit only when asked for by its number.
        {32, 12, -1, -1},
        {32, 12, -2, -2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "sprite at " << c.x << ", " << c.y << " key " << c.key);
        kaSprite* sprite = Placed("probe", c.x, c.y);
        int x = 555;
        int y = 666;
        EXPECT_EQ(sprite->CheckCollisionMap(&map, x, y, c.key), c.result);
        EXPECT_EQ(x, 555);
        EXPECT_EQ(y, 666);
        sprite->DecRef();
    }

    kaSprite* sprite = Placed("probe", 8, 8);
    int x = 0;
    int y = 0;
    sprite->CheckCollisionMap(&map, x, y, -1);
    const int tiles[kaSprite::MAP_PROBES] = {1, 1, -1, -1, 2, -1, -1, 1};
    for (int i = 0; i < kaSprite::MAP_PROBES; ++i)
        EXPECT_EQ(sprite->GetMapProbe(i).tile, tiles[i]) << "probe " << i;
    EXPECT_EQ(sprite->GetMapProbe(4).column, 2);
    EXPECT_EQ(sprite->GetMapProbe(4).row, 2);
    EXPECT_EQ(sprite->GetMapProbe(2).column, -1);

    sprite->SetActive(false);
    EXPECT_EQ(sprite->CheckCollisionMap(&map, x, y, -1), -1);
    sprite->DecRef();
    sprite = Placed("plain", 8, 8);
    EXPECT_EQ(sprite->CheckCollisionMap(&map, x, y, -1), -1) << "no map collision bit";
    sprite->DecRef();
}

TEST_F(kaSpriteMap, TheExactTestNeedsTheMasksToMeet)
{
    // The sprite's solid square is 4 x 4 at (2, 2) of its frame.
    const struct
    {
        const char* sprite;
        int x, y;
        int plain, exact;
        int contactX, contactY;
    } cases[] = {
        // Inside block 1: the contact point in the sprite's frame, which is
        // not left of the block.
        {"exact", 8, 8, 1, 1, 2, 2},
        // Right of block 1's left edge: the point in the block's own mask.
        {"exact", 12, 12, 1, 1, 6, 6},
        // Block 2 is hit by the probes, but its solid corner is missed.
        {"exact", 16, 16, 2, -1, 0, 0},
        // The first probe's block 1 is missed, a later one's block 2 met.
        {"exact", 14, 14, 1, 2, 2, 2},
        {"probe", 8, 8, 1, -1, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sprite << " at " << c.x << ", " << c.y);
        kaSprite* sprite = Placed(c.sprite, c.x, c.y);
        int x = 0;
        int y = 0;
        EXPECT_EQ(sprite->CheckCollisionMap(&map, x, y, -1), c.plain);
        EXPECT_EQ(sprite->CheckCollisionMapExact(&map, x, y, -1), c.exact);
        if (c.exact >= 0)
        {
            EXPECT_EQ(x, c.contactX);
            EXPECT_EQ(y, c.contactY);
        }
        sprite->DecRef();
    }
}

TEST_F(kaSpriteMap, MapMasksAreSetWhereTheGraphicIsNotZero)
{
    ASSERT_EQ(map.GetNumBlocks(), 3);
    kaBitmask* corner = map.GetBlockCollBitmask(2);
    ASSERT_NE(corner, nullptr);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(corner->GetBit(x, y), x < 2 && y < 2) << x << ", " << y;
    EXPECT_EQ(map.GetBlockCollBitmask(3), nullptr);
    EXPECT_EQ(map.GetBlockCollBitmask(-1), nullptr);

    const int flags[] = {0, 1, 1};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(map.GetBlockCollFlag(i), flags[i]);
    EXPECT_EQ(map.GetBlockCollFlag(3), 0);
    kaMap bare(false);
    ASSERT_EQ(bare.Load("probe.fmp", 0, 0, 48, 32), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(bare.GetBlockCollFlag(i), 0);
    EXPECT_NE(bare.GetBlockCollBitmask(1), nullptr);

    EXPECT_EQ(bare.Load("missing.fmp", 0, 0, 48, 32), -1);
    EXPECT_EQ(bare.GetErrorCode(), kaMapReader::ERROR_FILE);
    EXPECT_EQ(bare.GetBlockCollBitmask(1), nullptr);
}

TEST_F(kaSpriteMap, MultiSpritesProbeWithTheirFirstSpriteAndMeetWithAny)
{
    kaSprite* plain = Placed("plain", 0, 0);
    kaSprite* exact = Placed("exact", 0, 0);
    kaMultiSprite multi;
    multi.AddSprite(plain);
    multi.AddSprite(exact);
    plain->SetMultiOffset(32, 0);
    multi.SetPos(8, 8);
    multi.Update(1.0f);
    int x = 0;
    int y = 0;
    EXPECT_EQ(multi.CheckCollisionMap(&map, x, y, -1), -1) << "the first sprite does not probe";
    EXPECT_EQ(multi.CheckCollisionMapExact(&map, x, y, -1), 1) << "the second sprite meets block 1";

    kaObject object("walker", 8.0f, 8.0f, &multi);
    EXPECT_EQ(object.CheckBackgroundCollision(&map, x, y, true, -1), 1);
    EXPECT_EQ(object.CheckBackgroundCollision(&map, x, y, false, -1), -1);

    multi.RemoveSprite(plain);
    EXPECT_EQ(multi.CheckCollisionMap(&map, x, y, -1), 1);
    multi.SetActive(false);
    EXPECT_EQ(multi.CheckCollisionMap(&map, x, y, -1), -1);
    EXPECT_EQ(multi.CheckCollisionMapExact(&map, x, y, -1), -1);
    kaMultiSprite empty;
    EXPECT_EQ(empty.CheckCollisionMap(&map, x, y, -1), -1);
    plain->DecRef();
    exact->DecRef();
}
