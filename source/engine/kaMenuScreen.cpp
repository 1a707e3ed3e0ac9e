/*
 * Keeps a stack of modal dialogs over one menu page. Open records what it disables: the screen's
 * own flag if it was clear, and each child not already disabled. It then adds the dialog as a
 * child. Close finds that record by dialog pointer, enables exactly what it lists and removes the
 * dialog. Event hands input only to the top dialog that GetDialog returns.
 */
#include "engine/kaMenuScreen.h"

#include <algorithm>

kaMenuScreen::kaMenuScreen(const char* name, int x, int y, int w, int h)
    : GUI_Panel(name, x, y, w, h)
{
    m_type = TYPE_MENU_SCREEN;
}

void kaMenuScreen::Init()
{
}

int kaMenuScreen::Event(const SDL_Event* event, int xoffset, int yoffset)
{
    GUI_Panel* dialog = GetDialog();
    if (!dialog)
        return GUI_Panel::Event(event, xoffset, yoffset);
    // Both are held for the call, because routing the event may close the dialog and drop the last
    // reference to the dialog or to the screen.
    kaRefPtr<kaMenuScreen> hold;
    hold.Assign(this);
    kaRefPtr<GUI_Panel> holdDialog;
    holdDialog.Assign(dialog);
    if (event->type == SDL_MOUSEMOTION)
    {
        // Each other child gets a copy with the pointer at 0xFFFF, 0xFFFF, outside any widget, so
        // hover states below the dialog clear while the real position reaches only the dialog.
        SDL_Event away = *event;
        away.motion.x = 0xFFFF;
        away.motion.y = 0xFFFF;
        for (size_t i = 0; i < m_children.size(); ++i)
        {
            if (m_children[i] != dialog)
                RouteEventToChild(m_children[i], &away, xoffset, yoffset);
        }
    }
    // Nothing under the dialog sees the real event; 1 means the dialog took it.
    return RouteEventToChild(dialog, event, xoffset, yoffset) ? 1 : 0;
}

void kaMenuScreen::Open(GUI_Panel* dialog)
{
    if (!dialog)
        return;
    // Opening an already open dialog does nothing, so a second record cannot list the first one's
    // widgets again.
    const auto open = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                                   [dialog](const sOpenDialog& entry) { return entry.dialog == dialog; });
    if (open != m_dialogs.end())
        return;
    // Only what is enabled now is disabled, and later enabled again, so a
    // dialog over a dialog leaves the screen behind both disabled.
    sOpenDialog entry{dialog, !(m_flags & GUI_FLAG_DISABLED), {}};
    SetFlags(GUI_FLAG_DISABLED);
    for (GUI_Widget* child : m_children)
    {
        // Widgets already disabled are not recorded, so Close leaves them disabled.
        if (child == dialog || (child->GetFlags() & GUI_FLAG_DISABLED))
            continue;
        child->SetFlags(GUI_FLAG_DISABLED);
        entry.disabled.emplace_back();
        entry.disabled.back().Assign(child);
    }
    AddWidget(dialog);
    dialog->SetDragable(true);
    m_dialogs.push_back(entry);
}

void kaMenuScreen::Close(GUI_Panel* dialog)
{
    const auto open = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                                   [dialog](const sOpenDialog& entry) { return entry.dialog == dialog; });
    if (open == m_dialogs.end())
        return;
    // Copied before erase, since erase invalidates the iterator; the copy's references keep the
    // recorded widgets alive while they are enabled.
    const sOpenDialog entry = *open;
    m_dialogs.erase(open);
    if (entry.screenDisabled)
        ClearFlags(GUI_FLAG_DISABLED);
    for (const kaRefPtr<GUI_Widget>& widget : entry.disabled)
        widget->ClearFlags(GUI_FLAG_DISABLED);
    dialog->ClearFlags(GUI_FLAG_DISABLED);
    // The dialog may already have been moved elsewhere; it is removed only while this screen is
    // still its parent.
    if (dialog->GetParent() == this)
        RemoveWidget(dialog);
}

GUI_Panel* kaMenuScreen::GetDialog() const
{
    return m_dialogs.empty() ? nullptr : m_dialogs.back().dialog;
}
