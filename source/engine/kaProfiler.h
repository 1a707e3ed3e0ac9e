#ifndef KA_PROFILER_H
#define KA_PROFILER_H

#include "engine/kaCounterSource.h"
#include "engine/kaProfileData.h"
#include "engine/kaSingleton.h"
#include "engine/kaString.h"

#include <vector>

// Measures named code sections of a frame with a high-resolution counter.
// Sections nest: the time of a section opened inside another counts as that
// one's children time, so each section's share of the frame is its own time
// only. Per section the profiler keeps a running average, minimum and maximum
// of that share over the frames. Not thread-safe.
class kaProfiler
{
public:
    explicit kaProfiler(int numSamples = 50);
    virtual ~kaProfiler();

    static kaProfiler* GetInstance() { return kaSingleton<kaProfiler>::GetInstance(); }

    void Begin();
    // Sections are told apart by name; a name entered again in the same
    // frame adds to the same section. With every slot taken a new name is
    // not recorded, and ending a name that is not open does nothing.
    void SampleBegin(const kaString& name);
    void SampleEnd(const kaString& name);
    void End();

    // The section in slot index as measured up to the last End; false for a
    // slot out of range or not used this frame.
    bool GetSampleData(int index, kaProfileData& data) const;
    int GetNumSamples() const { return m_numSamples; }

    // Reads the counter through source instead of the platform while it is
    // set; null returns to the platform. The caller keeps ownership.
    void SetCounterSource(kaCounterSource* source);

private:
    struct sSample
    {
        bool valid = false;
        kaString name;
        int instances = 0;
        int open = 0;
        double start = 0.0;
        double accumulator = 0.0;
        double children = 0.0;
        int parents = 0;
    };

    struct sHistory
    {
        bool valid = false;
        kaString name;
        double average = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
    };

    double GetElapsedTime() const { return m_endTime - m_startTime; }
    double GetExactTime() const;
    int FindSample(const kaString& name) const;
    void GetHistoryData(int index, double& average, double& minimum, double& maximum) const;
    void UpdateHistoryData(int index, double percent);

    std::vector<sSample> m_samples;
    std::vector<sHistory> m_history;
    int m_numSamples;
    double m_startTime;
    double m_endTime;
    double m_frequency;
    kaCounterSource* m_source;
};

static kaSingleton<kaProfiler>::Guard s_kaProfilerGuard;

#endif
