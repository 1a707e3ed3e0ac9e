#ifndef KA_PROFILE_DATA_H
#define KA_PROFILE_DATA_H

#include "engine/kaString.h"

// What the profiler knows of one code section: its share of the frame in
// percent (running average, minimum, maximum, without the time of sections
// opened inside it) and its total time in the last frame in counter ticks.
class kaProfileData
{
public:
    kaProfileData();
    virtual ~kaProfileData();

    const kaString& GetName() const { return m_name; }
    double GetAverageTimePerFrame() const { return m_average; }
    double GetMinimumTimePerFrame() const { return m_minimum; }
    double GetMaximumTimePerFrame() const { return m_maximum; }
    double GetAbsoluteTimePerFrame() const { return m_absolute; }
    int GetNumInstances() const { return m_instances; }
    int GetNumParents() const { return m_parents; }

private:
    friend class kaProfiler;

    kaString m_name;
    double m_average;
    double m_minimum;
    double m_maximum;
    double m_absolute;
    int m_instances;
    int m_parents;
};

#endif
