/*
 * Exercises two containers of reference-counted GUI objects: kaDatabaseMulti, which holds what is
 * added at once, and kaDatabaseUnique, which queues added objects until the next Update, then
 * gives them ids from 1 and updates them in that same call. The tests check draw order by priority
 * for each sort type, stable order among equal priorities, how add, remove, query, release, clear
 * and destruction move reference counts, and that objects marked for deletion are dropped without
 * being updated. Helper objects log their calls and their deletion so order and lifetime can be
 * asserted.
 */
#include "engine/kaDatabaseMulti.h"
#include "engine/kaDatabaseUnique.h"
#include "engine/kaGuiObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Writes its name into a shared log on every Update and Draw, and clears a
// flag when it is deleted, so tests see calls, order and lifetime.
class LoggingObject : public kaGuiObject
{
public:
    // The log is held by reference and must outlive the object; when alive is given it is set here
    // and cleared in the destructor, so a test sees when the last reference went.
    LoggingObject(const char* name, int priority, std::vector<std::string>& log, bool* alive = nullptr)
        : kaGuiObject(name), m_log(log), m_alive(alive)
    {
        SetPriority(priority);
        if (m_alive)
            *m_alive = true;
    }
    ~LoggingObject() override
    {
        if (m_alive)
            *m_alive = false;
    }
    // Update entries are prefixed and Draw entries are bare names, so tests clear the log after an
    // Update before checking draw order.
    void Update(float) override { m_log.push_back(std::string("update ") + GetName()); }
    void Draw(kaGuiSurface*) override { m_log.push_back(GetName()); }

private:
    std::vector<std::string>& m_log;
    bool* m_alive;
};

// Adds another object to its database from inside its own Update.
class SpawningObject : public kaGuiObject
{
public:
    // Adds child on its first Update only and then forgets it, so later Updates add nothing.
    SpawningObject(kaDatabase& db, kaGuiObject* child) : kaGuiObject("spawner"), m_db(db), m_child(child) {}
    void Update(float) override
    {
        if (m_child)
            m_db.AddObject(m_child);
        m_child = nullptr;
    }

private:
    kaDatabase& m_db;
    kaGuiObject* m_child;
};

// Orders names from highest to lowest as strings, so under SORT_CUSTOM names 1a, 3b, 2c come out
// 3b, 2c, 1a whatever the priorities.
bool ByNameDescending(kaGuiObject* a, kaGuiObject* b)
{
    return std::string(a->GetName()) > std::string(b->GetName());
}

// Adds objects named after their priorities, hands ownership to db.
void AddWithPriorities(kaDatabase& db, const std::vector<int>& priorities, std::vector<std::string>& log)
{
    for (size_t i = 0; i < priorities.size(); ++i)
    {
        // Joins the priority with a letter for the position, so priorities 3, 1, 2 give 3a, 1b, 2c
        // and the log shows both order and origin.
        const std::string name = std::to_string(priorities[i]) + static_cast<char>('a' + i);
        LoggingObject* object = new LoggingObject(name.c_str(), priorities[i], log);
        db.AddObject(object);
        // A fresh object starts with one reference and AddObject takes another, so dropping ours
        // leaves the database as sole owner.
        object->DecRef();
    }
}

// Follows the database's own cursor from GetFirstElement until GetNextElement returns null, giving
// stored order without drawing.
std::vector<std::string> Walk(kaDatabase& db)
{
    std::vector<std::string> names;
    for (kaGuiObject* o = db.GetFirstElement(); o; o = db.GetNextElement())
        names.push_back(o->GetName());
    return names;
}
} // namespace

TEST(kaDatabase, DrawsInStablePriorityOrderForEachSortType)
{
    kaCompareFunction byName = &ByNameDescending;
    struct Case
    {
        int sortType;
        std::vector<int> priorities;
        std::vector<std::string> drawn;
    };
    // Sort types 0 and 7 keep the order of adding, and SORT_CUSTOM follows the name comparison
    // alone; the last two cases show ties keeping their adding order in both directions.
    const Case cases[] = {
        {kaDatabase::SORT_ASCENDING, {3, 1, 2}, {"1b", "2c", "3a"}},
        {kaDatabase::SORT_DESCENDING, {3, 1, 2}, {"3a", "2c", "1b"}},
        {0, {3, 1, 2}, {"3a", "1b", "2c"}},
        {7, {3, 1, 2}, {"3a", "1b", "2c"}},
        {kaDatabase::SORT_CUSTOM, {1, 3, 2}, {"3b", "2c", "1a"}},
        // Equal priorities keep the order they were added in.
        {kaDatabase::SORT_ASCENDING, {5, 1, 5, 1, 5}, {"1b", "1d", "5a", "5c", "5e"}},
        {kaDatabase::SORT_DESCENDING, {5, 1, 5, 1, 5}, {"5a", "5c", "5e", "1b", "1d"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> multiLog;
        kaDatabaseMulti multi("multi");
        multi.SetSortType(c.sortType, &byName);
        AddWithPriorities(multi, c.priorities, multiLog);
        multi.Draw(nullptr);
        EXPECT_EQ(multiLog, c.drawn) << "multi, sort type " << c.sortType;

        std::vector<std::string> uniqueLog;
        kaDatabaseUnique unique("unique");
        unique.SetSortType(c.sortType, &byName);
        AddWithPriorities(unique, c.priorities, uniqueLog);
        // The unique database only takes objects in at Update, which also logs update lines, hence
        // the clear before Draw.
        unique.Update(1.0f);
        uniqueLog.clear();
        unique.Draw(nullptr);
        EXPECT_EQ(uniqueLog, c.drawn) << "unique, sort type " << c.sortType;
    }
}

TEST(kaDatabase, CustomSortWithoutFunctionKeepsOrder)
{
    std::vector<std::string> log;
    kaDatabaseMulti multi("multi");
    multi.SetSortType(kaDatabase::SORT_CUSTOM, nullptr);
    AddWithPriorities(multi, {3, 1, 2}, log);
    multi.Draw(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"3a", "1b", "2c"}));
}

TEST(kaDatabase, LongListsKeepEqualPrioritiesInOrder)
{
    // Long enough that a sort which is not stable shows it.
    std::vector<int> priorities;
    // Since 7 leaves remainder 1 by 3, this runs 0, 1, 2 in turn, giving 14 objects of priority 0
    // and 13 each of 1 and 2, interleaved.
    for (int i = 0; i < 40; ++i)
        priorities.push_back((i * 7) % 3);
    std::vector<std::string> log;
    kaDatabaseMulti db("multi");
    AddWithPriorities(db, priorities, log);
    db.Draw(nullptr);
    ASSERT_EQ(log.size(), priorities.size());

    // Expected is a stable ascending sort, priorities 0 to 2 in turn, each in adding order; with
    // no SetSortType call this also asserts the default sorts ascending.
    std::vector<std::string> expected;
    for (int priority = 0; priority < 3; ++priority)
    {
        for (size_t i = 0; i < priorities.size(); ++i)
        {
            if (priorities[i] == priority)
                expected.push_back(std::to_string(priority) + static_cast<char>('a' + i));
        }
    }
    EXPECT_EQ(log, expected);
}

TEST(kaDatabaseMulti, KeepsItsSortedOrderAndAppendsBehindEqualPriorities)
{
    std::vector<std::string> log;
    kaDatabaseMulti db("multi");
    AddWithPriorities(db, {2, 1}, log);
    db.Draw(nullptr);
    // After a Draw, walking the database gives the sorted order too.
    EXPECT_EQ(Walk(db), (std::vector<std::string>{"1b", "2a"}));

    LoggingObject* late = new LoggingObject("late", 1, log);
    db.AddObject(late);
    late->DecRef();
    log.clear();
    db.Draw(nullptr);
    // late has priority 1, so it lands after the earlier 1b and before 2a.
    EXPECT_EQ(log, (std::vector<std::string>{"1b", "late", "2a"}));
}

TEST(kaDatabaseMulti, RemoveTakesFirstOccurrenceAndReleasesOneReference)
{
    std::vector<std::string> log;
    kaDatabaseMulti db("multi");
    LoggingObject other("other", 0, log);
    LoggingObject twice("twice", 0, log);
    db.AddObject(&twice);
    db.AddObject(&other);
    db.AddObject(&twice);
    // Added twice, the object holds two of the database's references besides the stack's own.
    EXPECT_EQ(twice.GetRefCount(), 3);

    // Removal takes the first of the two entries, so the one added after other stays behind it.
    EXPECT_TRUE(db.RemoveObject(&twice));
    EXPECT_EQ(twice.GetRefCount(), 2);
    EXPECT_EQ(Walk(db), (std::vector<std::string>{"other", "twice"}));

    LoggingObject absent("absent", 0, log);
    EXPECT_FALSE(db.RemoveObject(&absent));
    EXPECT_EQ(absent.GetRefCount(), 1);

    // db is declared before these objects, so they are destroyed first and db must let go of them
    // here.
    db.Clear();
    EXPECT_EQ(db.GetCount(), 0);
    EXPECT_EQ(twice.GetRefCount(), 1);
    EXPECT_EQ(other.GetRefCount(), 1);
}

TEST(kaDatabaseMulti, UpdateDropsMarkedObjectsWithoutUpdatingThem)
{
    std::vector<std::string> log;
    bool keptAlive = false;
    bool droppedAlive = false;
    kaDatabaseMulti db("multi");
    LoggingObject* kept = new LoggingObject("kept", 0, log, &keptAlive);
    LoggingObject* dropped = new LoggingObject("dropped", 0, log, &droppedAlive);
    db.AddObject(kept);
    db.AddObject(dropped);
    kept->DecRef();
    dropped->DecRef();

    // The marked object is neither updated nor kept, and as the database held its only reference
    // it is deleted in this Update.
    dropped->MarkForDeletion(true);
    db.Update(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"update kept"}));
    EXPECT_FALSE(droppedAlive);
    EXPECT_TRUE(keptAlive);
    EXPECT_EQ(db.GetCount(), 1);
    EXPECT_EQ(db.GetObject("dropped"), nullptr);
    EXPECT_EQ(db.GetObject("kept"), kept);
}

TEST(kaDatabaseUnique, TakesObjectsInAtTheNextUpdateWithIdsFromOne)
{
    std::vector<std::string> log;
    kaDatabaseUnique db("unique");
    EXPECT_EQ(db.GetFirstElement(), nullptr);

    LoggingObject first("first", 0, log);
    LoggingObject second("second", 0, log);
    // AddObject takes a reference at once, yet until Update the object is out of sight: no count,
    // no lookup, no walk, no draw and an id of -1.
    db.AddObject(&first);
    db.AddObject(&second);
    EXPECT_EQ(first.GetRefCount(), 2);
    EXPECT_EQ(db.GetCount(), 0);
    EXPECT_EQ(db.GetObject("first"), nullptr);
    EXPECT_EQ(db.GetFirstElement(), nullptr);
    EXPECT_EQ(first.GetId(), -1);
    db.Draw(nullptr);
    EXPECT_TRUE(log.empty());

    db.Update(1.0f);
    // Taken in and updated in the same call.
    EXPECT_EQ(log, (std::vector<std::string>{"update first", "update second"}));
    EXPECT_EQ(db.GetCount(), 2);
    // Ids follow the order of adding, starting at 1; name lookup is case sensitive.
    EXPECT_EQ(first.GetId(), 1);
    EXPECT_EQ(second.GetId(), 2);
    EXPECT_EQ(db.GetObject(1), &first);
    EXPECT_EQ(db.GetObject(2), &second);
    EXPECT_EQ(db.GetObject(3), nullptr);
    EXPECT_EQ(db.GetObject("second"), &second);
    EXPECT_EQ(db.GetObject("Second"), nullptr);
    EXPECT_EQ(Walk(db), (std::vector<std::string>{"first", "second"}));

    // Ids keep counting after removal; none is given out twice.
    EXPECT_TRUE(db.RemoveObject(&first));
    LoggingObject third("third", 0, log);
    db.AddObject(&third);
    db.Update(1.0f);
    EXPECT_EQ(third.GetId(), 3);
    db.Clear();
    EXPECT_EQ(first.GetRefCount(), 1);
    EXPECT_EQ(second.GetRefCount(), 1);
    EXPECT_EQ(third.GetRefCount(), 1);
}

TEST(kaDatabaseUnique, ObjectAddedDuringUpdateWaitsForTheNextOne)
{
    std::vector<std::string> log;
    kaDatabaseUnique db("unique");
    LoggingObject child("child", 0, log);
    SpawningObject* spawner = new SpawningObject(db, &child);
    db.AddObject(spawner);
    spawner->DecRef();

    // The spawner adds child while the database is updating, so child waits: the count stays 1 and
    // nothing is logged until the next Update takes it in with id 2.
    db.Update(1.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(db.GetCount(), 1);
    db.Update(1.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"update child"}));
    EXPECT_EQ(child.GetId(), 2);
    // child lives on the stack and is destroyed before db, so db releases it first.
    db.Clear();
}

TEST(kaDatabaseUnique, MarkedObjectIsRemovedAndReleased)
{
    std::vector<std::string> log;
    bool alive = false;
    kaDatabaseUnique db("unique");
    LoggingObject held("held", 0, log);
    LoggingObject* owned = new LoggingObject("owned", 0, log, &alive);
    db.AddObject(&held);
    db.AddObject(owned);
    owned->DecRef();
    db.Update(1.0f);
    log.clear();

    held.MarkForDeletion(true);
    owned->MarkForDeletion(true);
    // This Update drops both marked objects without updating either: held falls back to its own
    // single reference, while owned is deleted.
    db.Update(1.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(db.GetCount(), 0);
    EXPECT_EQ(held.GetRefCount(), 1);
    EXPECT_FALSE(alive);
}

TEST(kaDatabaseUnique, RemoveQueryAndReleaseKeepCountsBalanced)
{
    std::vector<std::string> log;
    kaDatabaseUnique db("unique");
    LoggingObject object("object", 0, log);
    LoggingObject pending("pending", 0, log);
    db.AddObject(&object);
    db.Update(1.0f);
    db.AddObject(&pending);

    // QueryObject hands back a further reference, making 3 with the stack's and the database's;
    // ReleaseObject returns that one.
    EXPECT_EQ(db.QueryObject(object.GetId()), &object);
    EXPECT_EQ(object.GetRefCount(), 3);
    db.ReleaseObject(object.GetId());
    EXPECT_EQ(object.GetRefCount(), 2);
    EXPECT_EQ(db.QueryObject(99), nullptr);

    // A still pending object can't be removed and keeps its queued reference; a second removal of
    // object likewise changes nothing.
    EXPECT_FALSE(db.RemoveObject(&pending));
    EXPECT_EQ(pending.GetRefCount(), 2);
    EXPECT_TRUE(db.RemoveObject(&object));
    EXPECT_EQ(object.GetRefCount(), 1);
    EXPECT_FALSE(db.RemoveObject(&object));
    EXPECT_EQ(object.GetRefCount(), 1);

    // Clear leaves pending objects to be taken in later.
    db.Clear();
    // Clear left pending queued, so this Update takes it in and the next Clear releases it.
    db.Update(1.0f);
    EXPECT_EQ(db.GetObject("pending"), &pending);
    db.Clear();
    EXPECT_EQ(pending.GetRefCount(), 1);
}

TEST(kaDatabaseUnique, ReleaseWithoutQueryKeepsTheDatabasesReference)
{
    std::vector<std::string> log;
    bool alive = false;
    kaDatabaseUnique db("unique");
    LoggingObject* owned = new LoggingObject("owned", 0, log, &alive);
    db.AddObject(owned);
    owned->DecRef();
    db.Update(1.0f);

    // Releasing without a prior Query leaves the database's own reference in place, so the object
    // survives until Clear.
    db.ReleaseObject(owned->GetId());
    ASSERT_TRUE(alive);
    EXPECT_EQ(db.GetObject("owned"), owned);
    EXPECT_EQ(owned->GetRefCount(), 1);
    db.Clear();
    EXPECT_FALSE(alive);
}

TEST(kaDatabaseUnique, RemoveLeavesAnotherObjectUnderTheSameIdAlone)
{
    std::vector<std::string> log;
    kaDatabaseUnique a("a");
    kaDatabaseUnique b("b");
    LoggingObject inA("inA", 0, log);
    LoggingObject shared("shared", 0, log);
    a.AddObject(&inA);
    a.AddObject(&shared);
    a.Update(1.0f);
    // Ids belong to each database: shared got 2 in a, then b gives it 1, the id inA already holds
    // in a.
    b.AddObject(&shared);
    b.Update(1.0f);
    // shared now carries b's id 1, which is inA's id in a.
    ASSERT_EQ(shared.GetId(), inA.GetId());
    // a refuses to remove shared under its new id and leaves inA and its reference untouched.
    EXPECT_FALSE(a.RemoveObject(&shared));
    EXPECT_EQ(a.GetObject(1), &inA);
    EXPECT_EQ(inA.GetRefCount(), 2);
    a.Clear();
    b.Clear();
    EXPECT_EQ(shared.GetRefCount(), 1);
}

TEST(kaDatabaseUnique, DestructorReleasesTakenInAndPendingObjects)
{
    std::vector<std::string> log;
    bool takenAlive = false;
    bool pendingAlive = false;
    {
        kaDatabaseUnique db("unique");
        LoggingObject* taken = new LoggingObject("taken", 0, log, &takenAlive);
        db.AddObject(taken);
        taken->DecRef();
        db.Update(1.0f);
        LoggingObject* pending = new LoggingObject("pending", 0, log, &pendingAlive);
        db.AddObject(pending);
        pending->DecRef();
    }
    // Leaving the scope destroyed db, which released both the taken-in and the still pending
    // object, deleting each since db held its only reference.
    EXPECT_FALSE(takenAlive);
    EXPECT_FALSE(pendingAlive);
}
