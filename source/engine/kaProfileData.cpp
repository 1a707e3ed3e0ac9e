/*
 * Constructs the per-section record that kaProfiler fills, with every figure zero.
 */
#include "engine/kaProfileData.h"

kaProfileData::kaProfileData()
    : m_average(0.0),
      m_minimum(0.0),
      m_maximum(0.0),
      m_absolute(0.0),
      m_instances(0),
      m_parents(0)
{
}

kaProfileData::~kaProfileData() = default;
