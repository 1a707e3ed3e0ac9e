#include "FuzzSeeds.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaTessera.h"
#include "game/PendingSubmission.h"

#include <gtest/gtest.h>

#include <string>

TEST(PendingSubmission, ARoundReadsBackAsItWasKept)
{
    PendingSubmission kept;
    kept.name = "Zo\xC3\xAB M\xC3\xBCller %&=\n";
    kept.points = 2147483647;
    kept.mode = 1;
    const std::string text = kept.ToText();
    EXPECT_EQ(text.find('\n'), text.find("\nname")) << "one line each, the name's line end encoded";
    KeepFuzzSeed("unsent_submission", "kept.txt", text);

    PendingSubmission read;
    ASSERT_TRUE(read.Parse(text));
    EXPECT_EQ(read.name, kept.name);
    EXPECT_EQ(read.points, kept.points);
    EXPECT_EQ(read.mode, 1);

    ScratchFolder folder;
    kaTessera::GetInstance()->SetSavePath((folder.Path() + "/").c_str());
    ASSERT_TRUE(kept.Save());
    PendingSubmission loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.name, kept.name);
    PendingSubmission::Remove();
    EXPECT_FALSE(PendingSubmission().Load());
    kaTessera::GetInstance()->SetSavePath("./");
}

TEST(PendingSubmission, AnythingButOurOwnFileIsRefused)
{
    const std::string header = "marblefall unsent 1\n";
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"another file", "marblefall round 1\nname A\npoints 1\nmode 1\n"},
        {"no name", header + "name \npoints 1\nmode 1\n"},
        {"a bare blank in the name", header + "name A B\npoints 1\nmode 1\n"},
        {"a cut escape", header + "name A%4\npoints 1\nmode 1\n"},
        {"a small escape", header + "name A%4a\npoints 1\nmode 1\n"},
        {"a negative score", header + "name A\npoints -1\nmode 1\n"},
        {"a score beyond an int", header + "name A\npoints 2147483648\nmode 1\n"},
        {"a score with letters", header + "name A\npoints 12x\nmode 1\n"},
        {"no mode", header + "name A\npoints 1\n"},
        {"keys out of order", header + "points 1\nname A\nmode 1\n"},
        {"a line more", header + "name A\npoints 1\nmode 1\nname B\n"},
        {"too long", header + "name " + std::string(5000, 'A') + "\npoints 1\nmode 1\n"},
    };
    for (const auto& c : cases)
    {
        PendingSubmission read;
        read.name = "kept";
        EXPECT_FALSE(read.Parse(c.text)) << c.what;
        EXPECT_EQ(read.name, "kept") << "nothing read, " << c.what;
    }
}
