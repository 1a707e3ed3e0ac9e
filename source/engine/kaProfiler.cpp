#include "engine/kaProfiler.h"

#include "platform/kaPlatform.h"

kaProfiler::kaProfiler(int numSamples)
    : m_numSamples(numSamples > 0 ? numSamples : 0),
      m_startTime(0.0),
      m_endTime(0.0),
      m_frequency(static_cast<double>(kaPlatform::GetCounterFrequency())),
      m_source(nullptr)
{
    m_samples.resize(m_numSamples);
    m_history.resize(m_numSamples);
}

kaProfiler::~kaProfiler() = default;

void kaProfiler::SetCounterSource(kaCounterSource* source)
{
    m_source = source;
    m_frequency = source ? source->GetFrequency() : static_cast<double>(kaPlatform::GetCounterFrequency());
}

void kaProfiler::Begin()
{
    for (sSample& sample : m_samples)
        sample.valid = false;
    m_startTime = GetExactTime();
    m_endTime = 0.0;
}

void kaProfiler::SampleBegin(const kaString& name)
{
    const double now = GetExactTime();
    // Used slots always form the front of the array: a frame claims them in
    // order and Begin frees them all.
    int index = 0;
    for (; index < m_numSamples && m_samples[index].valid; ++index)
    {
        sSample& sample = m_samples[index];
        if (sample.name.Compare(name) == 0)
        {
            ++sample.instances;
            ++sample.open;
            sample.start = now;
            return;
        }
    }
    if (index == m_numSamples)
        return;
    sSample& sample = m_samples[index];
    sample.valid = true;
    sample.name = name;
    sample.instances = 1;
    sample.open = 1;
    sample.start = now;
    sample.accumulator = 0.0;
    sample.children = 0.0;
    sample.parents = 0;
}

void kaProfiler::SampleEnd(const kaString& name)
{
    const double now = GetExactTime();
    const int index = FindSample(name);
    if (index < 0 || m_samples[index].open <= 0)
        return;
    sSample& sample = m_samples[index];
    --sample.open;

    // The sections still open enclose this one; the innermost of them, the
    // one entered last, is its parent and owns its time as children time.
    int parents = 0;
    sSample* parent = nullptr;
    for (sSample& other : m_samples)
    {
        if (!other.valid || other.open <= 0)
            continue;
        ++parents;
        if (!parent || other.start >= parent->start)
            parent = &other;
    }
    sample.parents = parents;
    if (parent)
        parent->children += now - sample.start;
    sample.accumulator += now - sample.start;
}

void kaProfiler::End()
{
    m_endTime = GetExactTime();
    const double elapsed = GetElapsedTime();
    if (elapsed <= 0.0)
        return;
    for (int i = 0; i < m_numSamples; ++i)
    {
        const sSample& sample = m_samples[i];
        if (sample.valid)
            UpdateHistoryData(i, (sample.accumulator - sample.children) / elapsed * 100.0);
    }
}

bool kaProfiler::GetSampleData(int index, kaProfileData& data) const
{
    if (index < 0 || index >= m_numSamples || !m_samples[index].valid)
        return false;
    const sSample& sample = m_samples[index];
    data.m_name = sample.name;
    GetHistoryData(index, data.m_average, data.m_minimum, data.m_maximum);
    data.m_absolute = sample.accumulator;
    data.m_instances = sample.instances;
    data.m_parents = sample.parents;
    return true;
}

double kaProfiler::GetExactTime() const
{
    return m_source ? m_source->GetCounter() : static_cast<double>(kaPlatform::GetCounter());
}

int kaProfiler::FindSample(const kaString& name) const
{
    for (int i = 0; i < m_numSamples && m_samples[i].valid; ++i)
    {
        if (m_samples[i].name.Compare(name) == 0)
            return i;
    }
    return -1;
}

void kaProfiler::GetHistoryData(int index, double& average, double& minimum, double& maximum) const
{
    if (index < 0 || index >= m_numSamples)
        return;
    const sHistory& history = m_history[index];
    average = history.valid ? history.average : 0.0;
    minimum = history.valid ? history.minimum : 0.0;
    maximum = history.valid ? history.maximum : 0.0;
}

void kaProfiler::UpdateHistoryData(int index, double percent)
{
    sHistory& history = m_history[index];
    const kaString& name = m_samples[index].name;
    // A slot goes to whichever section is entered in that place, so when the
    // order of sections changes the slot starts over for its new section
    // instead of mixing two sections' figures.
    if (!history.valid || history.name.Compare(name) != 0)
    {
        history.valid = true;
        history.name = name;
        history.average = percent;
        history.minimum = percent;
        history.maximum = percent;
        return;
    }
    // The weight grows with the frame's length in seconds: a 60-Hz frame
    // moves the average by a seventy-fifth of the difference, a frame of
    // 1.25 s or longer replaces it.
    const double seconds = m_frequency > 0.0 ? GetElapsedTime() / m_frequency : 1.0;
    const double weight = seconds * 0.8 < 1.0 ? seconds * 0.8 : 1.0;
    history.average = (1.0 - weight) * history.average + weight * percent;
    if (percent < history.minimum)
        history.minimum = percent < 0.0 ? 0.0 : percent;
    if (percent > history.maximum)
        history.maximum = percent;
}
