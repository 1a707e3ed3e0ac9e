#ifndef IN_GAME_CONTROLLER_H
#define IN_GAME_CONTROLLER_H

#include "game/menu/MenuController.h"
#include "game/menu/QuestionController.h"

#include <memory>
#include <string>

class kaGuiButton;
class kaGuiSurface;
class kaIndicator;
class kaGuiPicture;
class GUI_Label;

// The frame around the board during a round, its look changing with the
// depth, and the Hint, Options and Quit round buttons.
class InGameController : public MenuController
{
public:
    explicit InGameController(GameMenu& menu);

    void Init() override;
    // The frame of depth n, 0 to 4.
    void SetPicture(int n);
    void EnableQuitButton();
    // Opens "Back to menu?" over the round, which waits for the answer.
    void AskBackToMenu();
    // Takes "Back to menu?" away unanswered.
    void CloseQuestion();
    bool IsQuestionOpen() const;
    // The frame's own numbers, drawn over the HUD's.
    void DrawOverFrame(kaGuiSurface* screen);
    kaGuiButton* GetQuitButton() const { return m_quit; }
    // A line under the board: which daily dive is played, or whose round
    // is watched; empty for none.
    void SetLine(const std::string& text);
    std::string GetLine() const;

private:
    void Hint();
    void Options();
    void BackToMenuAnswered(bool yes);

    kaGuiPicture* m_picture;
    kaGuiButton* m_quit;
    GUI_Label* m_line;
    kaRefPtr<kaIndicator> m_numbers[4];
    std::unique_ptr<QuestionController> m_backToMenu;
};

#endif
