#ifndef KA_GUI_PROGRESS_BAR_H
#define KA_GUI_PROGRESS_BAR_H

#include "oldgui/ProgressBar.h"

class kaGuiSurface;

// A progress bar with the engine's names for its two pictures.
class kaGuiProgressBar : public GUI_ProgressBar
{
public:
    using GUI_ProgressBar::GUI_ProgressBar;

    // The empty bar.
    void SetImageBar(kaGuiSurface* image);
    // The full bar.
    void SetImageFill(kaGuiSurface* image);
};

#endif
