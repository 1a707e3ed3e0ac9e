#ifndef GUI_CARD_STACK_H
#define GUI_CARD_STACK_H

#include "oldgui/Container.h"

// A container that shows one child at a time; only that child is drawn and
// gets events.
class GUI_CardStack : public GUI_Container
{
public:
    GUI_CardStack(const char* name, int x, int y, int w, int h);

    void Update(int force) override;
    int Event(const SDL_Event* event, int xoffset, int yoffset) override;

    // Both wrap around.
    void Next();
    void Prev();
    // An index outside the children is ignored.
    void ShowIndex(int index);
    // The first child of that name; nothing changes when none has it.
    void Show(const char* name);
    int GetIndex() const { return m_index; }

private:
    // The shown child, after resetting an index that no longer fits to 0;
    // null without children.
    GUI_Widget* ShownChild();

    int m_index;
};

#endif
