#ifndef NOTICE_CONTROLLER_H
#define NOTICE_CONTROLLER_H

#include "game/menu/MenuController.h"

#include <string>

class GUI_Label;

// A message the player must see, such as a save that failed: written
// across a panel over whatever screen is shown, closed with OK.
class NoticeController : public MenuController
{
public:
    explicit NoticeController(GameMenu& menu);

    void Init() override;
    // Opens the panel, with this message, over the screen shown now; an
    // open panel takes the new message.
    void Show(const std::string& message);
    bool IsOpen() const;
    void Close();
    // The message as shown, its lines joined by blanks.
    std::string GetMessage() const;

private:
    static const int LINES = 4;

    GUI_Label* m_lines[LINES];
};

#endif
