/*
 * Runs the name panel. Init builds a text entry of at most MAX_NAME_LENGTH characters, OK and
 * Cancel buttons, and a message strip for refusals. Open places the panel over the players panel
 * when that is open and otherwise centres it on the main menu, but always opens it on the main
 * menu screen; m_overProfiles remembers which, and Cancel depends on it. Accept checks the name
 * with the profile store, names the selected profile and refreshes the name plate and the players
 * buttons, while Say and GetMessage share the message label, where a lone blank means no message.
 */
#include "game/menu/NameEntryController.h"

#include "engine/kaGuiButton.h"
#include "engine/kaGuiSurface.h"
#include "engine/kaGuiTextEntry.h"
#include "engine/kaSprite.h"
#include "game/PlayerProfile.h"
#include "game/ProfileStore.h"
#include "game/menu/GameMenu.h"
#include "game/menu/MainMenuController.h"
#include "game/menu/ProfilesController.h"
#include "oldgui/Label.h"

#include <cstring>

namespace
{
const int BACKGROUND = 15;
const int CURSOR = 5;
const int ENTRY_NORMAL = 17;
const int ENTRY_HIGHLIGHT = 18;
const int ENTRY_FOCUS = 19;
const int FACE_OK = 16;
const int FACE_CANCEL = 103;
const int POINT_SIZE = 20;
const int MESSAGE_POINT_SIZE = 16;
const int MESSAGE_X = 20;
const int MESSAGE_Y = 184;
const int MESSAGE_WIDTH = 445;
const Uint32 MESSAGE_COLOUR = 0xFFB060;
const int NAME_EMPTY_TEXT = 300;
const int NAME_TAKEN_TEXT = 301;
const int CHARACTER_REFUSED_TEXT = 302;
}

NameEntryController::NameEntryController(GameMenu& menu)
    : MenuController(menu, "EnterName"), m_entry(nullptr), m_message(nullptr), m_overProfiles(false)
{
}

void NameEntryController::Init()
{
    kaMenuScreen* panel = MakeScreenOver(BACKGROUND, false);
    kaRefPtr<kaSprite> cursor;
    cursor.Adopt(new kaSprite(kaString(Text(CURSOR))));
    m_entry = new kaGuiTextEntry("textentry", 56, 83, 373, 28, cursor.Get(), m_menu.GetFont(POINT_SIZE),
                                 MAX_NAME_LENGTH);
    m_entry->SetTextColor(255, 255, 255);
    // A character the entry refuses is explained in the message strip instead of being typed.
    m_entry->SetRefusedCallback(kaGuiCallback::Make([this] { Say(Text(CHARACTER_REFUSED_TEXT)); }).Get());
    // Open replaces this text before the panel is shown.
    m_entry->SetText("Test");
    const int images[3] = {ENTRY_NORMAL, ENTRY_HIGHLIGHT, ENTRY_FOCUS};
    // Each image id is paired by index with the setter for the same state; an image that fails to
    // load leaves that state as the entry had it.
    void (GUI_TextEntry::*setters[3])(GUI_Surface*) = {&GUI_TextEntry::SetNormalImage,
                                                         &GUI_TextEntry::SetHighlightImage,
                                                         &GUI_TextEntry::SetFocusImage};
    for (int i = 0; i < 3; ++i)
    {
        kaRefPtr<kaGuiSurface> image;
        image.Adopt(kaGuiSurface::Load(Text(images[i])));
        if (image)
            (m_entry->*setters[i])(image.Get());
    }
    panel->AddWidget(m_entry);
    m_entry->DecRef();
    // OK is the panel's default button and Cancel its back button, so both reach Accept and
    // Cancel.
    panel->SetDefaultButton(AddButton(FACE_OK, 49, 133, [this] { Accept(); }));
    panel->SetBackButton(AddButton(FACE_CANCEL, 253, 134, [this] { Cancel(); }));
    panel->SetFirstFocus(m_entry);
    // Under the buttons, in the panel's strip for it.
    m_message = AddLabel(MESSAGE_X, MESSAGE_Y, MESSAGE_WIDTH, 0, MESSAGE_POINT_SIZE, " ", MESSAGE_COLOUR, 0);
}

void NameEntryController::OpenForSelectedProfile()
{
    ProfileStore& store = Store();
    const int selected = store.GetSelectedIndex();
    // With no profile selected the entry starts empty.
    Open(selected >= 0 ? store.GetProfile(selected).GetName().GetString() : "");
}

void NameEntryController::OpenForRename(const char* name)
{
    Open(name);
}

void NameEntryController::Open(const char* text)
{
    ProfilesController& profiles = m_menu.GetProfiles();
    kaMenuScreen* main = m_menu.GetMainMenu().GetScreen();
    // Kept until the next Open, because Cancel acts on it after the players panel may have
    // changed.
    m_overProfiles = profiles.IsOpen();
    if (m_overProfiles)
    {
        // Centred over the players panel, on the screen that panel is on.
        const SDL_Rect over = profiles.GetScreen()->GetArea();
        // The players panel's own position is added, as both sit on the main menu screen: panel at
        // x 100 and 600 wide, this one 480 wide, gives x 100 + 60 = 160.
        GetScreen()->SetPosition(over.x + (over.w - GetWidth()) / 2, over.y + (over.h - GetHeight()) / 2);
    }
    else
    {
        Centre(GetScreen(), main->GetWidth(), main->GetHeight());
    }
    m_entry->SetText(text);
    // Any refusal from an earlier try is cleared.
    Say("");
    main->Open(GetScreen());
    // Focus is given only once the panel is open, so typing goes straight to the entry.
    m_entry->SetFocus(true);
}

bool NameEntryController::IsOpen() const
{
    // The panel counts as open while it has a parent screen.
    return GetScreen()->GetParent() != nullptr;
}

void NameEntryController::Close()
{
    m_entry->SetFocus(false);
    // Closed on the main menu screen, where Open always puts it.
    m_menu.GetMainMenu().GetScreen()->Close(GetScreen());
}

void NameEntryController::Accept()
{
    // A refused name leaves the panel open, saying why, for another try.
    switch (Store().CheckName(m_entry->GetText()))
    {
    case ProfileStore::NAME_EMPTY:
        Say(Text(NAME_EMPTY_TEXT));
        return;
    case ProfileStore::NAME_TAKEN:
        Say(Text(NAME_TAKEN_TEXT));
        return;
    case ProfileStore::NAME_OK:
        break;
    }
    // Only a name CheckName allowed reaches this point.
    Store().NameSelectedProfile(m_entry->GetText(), true);
    // The plate and the players buttons show the new name before the panel goes.
    m_menu.GetMainMenu().ShowPlayerName();
    m_menu.GetProfiles().ShowProfileButtons();
    Close();
}

void NameEntryController::Say(const char* message)
{
    // An empty message is stored as one blank, which GetMessage turns back into "".
    m_message->SetText(*message ? message : " ");
}

const char* NameEntryController::GetMessage() const
{
    const char* text = m_message->GetText();
    return std::strcmp(text, " ") == 0 ? "" : text;
}

void NameEntryController::Cancel()
{
    ProfileStore& store = Store();
    const int selected = store.GetSelectedIndex();
    // A player must name a profile that has no name yet, unless the panel
    // came from the players panel, where the nameless one is dropped.
    if (!m_overProfiles || selected < 0)
        return;
    // Only a nameless selected profile is dropped; cancelling a rename keeps the old name.
    if (store.GetProfile(selected).GetName().IsEmpty())
        store.DeleteSelectedProfile();
    Close();
    // The current profile is selected again, and the players buttons are redrawn to match.
    store.SelectCurrentProfile();
    m_menu.GetProfiles().ShowProfileButtons();
}
