/*
 * Tests GUI_Object's reference counting, name and id, together with the GUI_ObjectKeep and
 * GUI_ObjectIncRef/DecRef helpers and kaRefPtr. Tracked counts its destructor calls through a
 * pointer the test owns, so the test sees exactly when the last reference goes. Every object
 * starts with one reference.
 */
#include "engine/kaRefPtr.h"
#include "oldgui/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Counts its deletions, so a test sees when the last reference went.
class Tracked : public GUI_Object
{
public:
    explicit Tracked(const char* name, int* deletions) : GUI_Object(name), m_deletions(deletions) {}
    // The defaulted copy runs GUI_Object's copy constructor, which the test expects to give the
    // copy a count of 1 while keeping the id and name.
    Tracked(const Tracked& other) = default;
    ~Tracked() override { ++*m_deletions; }

private:
    int* m_deletions;
};
}

TEST(GUI_Object, NamesAreCutAt127Characters)
{
    int deletions = 0;
    const std::string longName(300, 'n');
    Tracked object(longName.c_str(), &deletions);
    // A name of 300 characters is kept as its first 127, and CheckName returns 0 for exactly those
    // 127.
    EXPECT_EQ(std::string(object.GetName()), longName.substr(0, 127));
    EXPECT_EQ(object.CheckName(longName.substr(0, 127).c_str()), 0);
    // A fresh object's id is -1.
    EXPECT_EQ(object.GetId(), -1);
    EXPECT_EQ(object.GetRefCount(), 1);
}

TEST(GUI_Object, CopyStartsWithItsOwnCount)
{
    int deletions = 0;
    Tracked* original = new Tracked("original", &deletions);
    original->IncRef();
    original->SetId(7);
    Tracked copy(*original);
    EXPECT_EQ(copy.GetRefCount(), 1);
    EXPECT_EQ(copy.GetId(), 7);
    EXPECT_STREQ(copy.GetName(), "original");
    // DecRef returns 0 while references remain and 1 when it drops the last one and deletes the
    // object. Here the count goes from 2 to 1 and then to 0.
    EXPECT_EQ(original->DecRef(), 0);
    EXPECT_EQ(original->DecRef(), 1);
    EXPECT_EQ(deletions, 1);
}

TEST(GUI_Object, KeepRuleHoldsExactlyOneReference)
{
    int deletions = 0;
    GUI_Object* holder = nullptr;
    Tracked* first = new Tracked("first", &deletions);
    // Keep returns 1 and takes a reference when the holder changes. Keeping the object already
    // held returns 0 and adds nothing.
    EXPECT_EQ(GUI_ObjectKeep(&holder, first), 1);
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_EQ(GUI_ObjectKeep(&holder, first), 0);
    EXPECT_EQ(first->GetRefCount(), 2);
    first->DecRef();

    Tracked* second = new Tracked("second", &deletions);
    EXPECT_EQ(GUI_ObjectKeep(&holder, second), 1);
    // Replacing the holder's object releases the old one, whose only remaining reference was the
    // holder's.
    EXPECT_EQ(deletions, 1) << "the old occupant's last reference went";
    second->DecRef();
    EXPECT_EQ(GUI_ObjectKeep(&holder, nullptr), 1);
    EXPECT_EQ(deletions, 2);
    // The free helpers accept null and return 0 or null.
    EXPECT_EQ(GUI_ObjectDecRef(nullptr), 0);
    EXPECT_EQ(GUI_ObjectIncRef(nullptr), nullptr);
}

TEST(kaRefPtr, HoldsOneReferenceAndAdoptsFreshObjects)
{
    int deletions = 0;
    {
        kaRefPtr<Tracked> holder;
        // Adopt takes over the fresh object's first reference without adding one, so the count
        // stays 1.
        holder.Adopt(new Tracked("fresh", &deletions));
        EXPECT_EQ(holder->GetRefCount(), 1);
        kaRefPtr<Tracked> copy(holder);
        EXPECT_EQ(holder->GetRefCount(), 2);
        copy.Reset();
        EXPECT_EQ(holder->GetRefCount(), 1);
        const kaRefPtr<Tracked>& itself = holder;
        // Assigning a pointer to itself must leave the count at 1, neither releasing the object
        // nor taking a second reference.
        holder = itself;
        EXPECT_EQ(holder->GetRefCount(), 1) << "assigned to itself";
        EXPECT_EQ(deletions, 0);
    }
    EXPECT_EQ(deletions, 1);
}
