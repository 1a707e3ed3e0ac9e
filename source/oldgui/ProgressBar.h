#ifndef GUI_PROGRESS_BAR_H
#define GUI_PROGRESS_BAR_H

#include "oldgui/Widget.h"

// A bar that shows the full image on the left part, as far as the position
// (0 to 1) reaches, and the empty image on the rest.
class GUI_ProgressBar : public GUI_Widget
{
public:
    GUI_ProgressBar(const char* name, int x, int y, int w, int h);
    ~GUI_ProgressBar() override;

    void Update(int force) override;

    double GetPosition() const { return m_position; }
    // Stored as given; drawn as if limited to 0 ... 1.
    void SetPosition(double position);
    // The empty bar.
    void SetImage1(GUI_Surface* image) { KeepImage(m_image1, image); }
    // The full bar.
    void SetImage2(GUI_Surface* image) { KeepImage(m_image2, image); }

private:
    kaRefPtr<GUI_Surface> m_image1;
    kaRefPtr<GUI_Surface> m_image2;
    double m_position;
};

#endif
