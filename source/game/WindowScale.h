#ifndef WINDOW_SCALE_H
#define WINDOW_SCALE_H

#include "engine/kaVideoSystem.h"

#include <string>
#include <vector>

// The player's choice of window size: Automatic, the largest that fits the
// desktop, or the canvas times 1, 1.5, 2 and so on, counted in halves as
// the video system counts them. Written "auto", "1", "1.5", "2", ... in
// the settings file and on the command line.
class WindowScale
{
public:
    static constexpr int AUTOMATIC = kaVideoSystem::SCALE_AUTOMATIC;
    static constexpr int ONE = kaVideoSystem::SCALE_ONE;
    static constexpr int MOST = kaVideoSystem::SCALE_MOST;

    WindowScale() : m_halves(AUTOMATIC) {}
    // Halves from ONE to MOST, or AUTOMATIC.
    static WindowScale FromHalves(int halves);

    bool IsAutomatic() const { return m_halves == AUTOMATIC; }
    int GetHalves() const { return m_halves; }
    bool operator==(const WindowScale& other) const { return m_halves == other.m_halves; }
    bool operator!=(const WindowScale& other) const { return m_halves != other.m_halves; }

    // Reads "auto" or a scale of whole and half steps from 1 to 8 ("2",
    // "1.5", "2.0"); false, leaving out as it was, for anything else.
    static bool Parse(const std::string& text, WindowScale& out);
    std::string ToText() const;
    // The factor as it is shown after the number: "1", "1.5"; empty for
    // Automatic.
    std::string FactorText() const;
    // What the options offer on a desktop whose largest fitting scale is
    // largestHalves: Automatic, then 1x up to that in half steps.
    static std::vector<WindowScale> Choices(int largestHalves);

private:
    explicit WindowScale(int halves) : m_halves(halves) {}

    int m_halves;
};

#endif
