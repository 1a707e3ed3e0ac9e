#ifndef RESULT_CONTROLLER_H
#define RESULT_CONTROLLER_H

#include "game/RoundResult.h"
#include "game/menu/MenuController.h"

#include <string>

class kaGuiPicture;

// The end of a round, over the in-game frame once "Game over" has faded:
// what the round came to beside the player's best, "New record!" when it
// was beaten, whether a daily dive counted, and Play again (a daily dive
// again after one), Highscores and Menu.
class ResultController : public MenuController
{
public:
    enum eValue
    {
        VALUE_SCORE,
        VALUE_DEPTH,
        VALUE_BEST_COMBO,
        VALUE_LINES_OF_FOUR,
        VALUE_LINES_OF_FIVE,
        VALUE_BEST_SCORE,
        VALUE_COUNT
    };

    explicit ResultController(GameMenu& menu);

    void Init() override;
    // Opens the panel over the in-game frame. The player's best is the one
    // before this round.
    void Show(const RoundResult& result, int bestScoreBefore);
    bool IsOpen() const;
    void Close();
    const char* GetValue(int value) const;
    bool ShowsNewRecord() const;
    // Whether the daily dive counted; empty after another round.
    std::string GetDailyLine() const;

private:
    void PlayAgain();
    void Highscores();
    void Menu();

    GUI_Label* m_values[VALUE_COUNT];
    kaGuiPicture* m_newRecord;
    GUI_Label* m_daily;
};

#endif
