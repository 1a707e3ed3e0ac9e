#ifndef PROFILE_STORE_VIEW_H
#define PROFILE_STORE_VIEW_H

// What shows the store's data to the player: the highscore table, the
// profile buttons and the name entry. The store tells it when to refresh.
class ProfileStoreView
{
public:
    virtual ~ProfileStoreView() = default;

    // The table's rows and the current profile's statistics, the given row
    // (or none, -1) highlighted.
    virtual void ShowTable(int highlightRow) = 0;
    // The profile buttons: one per profile, the selected one highlighted.
    virtual void ShowProfileButtons() = 0;
    // Asks the player to name the selected profile.
    virtual void OpenNameEntry() = 0;
};

#endif
