#ifndef QUESTION_CONTROLLER_H
#define QUESTION_CONTROLLER_H

#include "engine/kaRefPtr.h"
#include "oldgui/Callback.h"

class kaMenuScreen;
class kaMessageBox;

// A yes-or-no question whose picture carries its text. The answer function
// gets the box, whose state tells the answer.
class QuestionController
{
public:
    QuestionController(int pictureId, const char* text, GUI_Callback::Function answered);
    ~QuestionController();
    QuestionController(const QuestionController&) = delete;
    QuestionController& operator=(const QuestionController&) = delete;

    // Opens the question at the middle of the screen or panel given.
    void Ask(kaMenuScreen* screen);
    kaMessageBox* GetBox() const { return m_box.Get(); }
    static bool IsYes(void* box);

private:
    kaRefPtr<kaMessageBox> m_box;
};

#endif
