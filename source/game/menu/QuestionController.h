#ifndef QUESTION_CONTROLLER_H
#define QUESTION_CONTROLLER_H

#include "engine/kaRefPtr.h"

#include <functional>

class kaMenuScreen;
class kaMessageBox;

// A yes-or-no question whose picture carries its text; the answer goes to
// the function given, true for yes.
class QuestionController
{
public:
    typedef std::function<void(bool yes)> Answered;

    QuestionController(int pictureId, const char* text, Answered answered);
    ~QuestionController();
    QuestionController(const QuestionController&) = delete;
    QuestionController& operator=(const QuestionController&) = delete;

    // Opens the question at the middle of the screen or panel given.
    void Ask(kaMenuScreen* screen);
    // Takes the question away unanswered.
    void Close();
    bool IsOpen() const;
    kaMessageBox* GetBox() const { return m_box.Get(); }

private:
    kaRefPtr<kaMessageBox> m_box;
};

#endif
