/*
 * Checks PendingSubmission, a round kept on disk until it can be sent. ToText and Parse must
 * round-trip every field. Save, Load and Remove work under kaTessera's save path. A kept round can
 * carry a RoundRecording in a second file, named by GetRoundFileName. Parse refuses anything but
 * its own exact format and then leaves the object unchanged. The tests that touch the disk point
 * the save path at a ScratchFolder and set it back to "./" at the end.
 */
#include "FuzzSeeds.h"
#include "engine/kaFileTestSupport.h"
#include "engine/kaTessera.h"
#include "game/PendingSubmission.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

TEST(PendingSubmission, ARoundReadsBackAsItWasKept)
{
    PendingSubmission kept;
    // Two-byte UTF-8 letters, the % used for escapes, & and =, and a line end must all come back
    // unchanged from the line-based text.
    kept.name = "Zo\xC3\xAB M\xC3\xBCller %&=\n";
    // The largest int, the top of what points accepts; one more is refused in the next test.
    kept.points = 2147483647;
    kept.mode = 1;
    const std::string text = kept.ToText();
    // The first line end must be the one just before the name's line, so the header is a single
    // line.
    EXPECT_EQ(text.find('\n'), text.find("\nname")) << "one line each, the name's line end encoded";
    KeepFuzzSeed("unsent_submission", "kept.txt", text);

    PendingSubmission read;
    ASSERT_TRUE(read.Parse(text));
    EXPECT_EQ(read.name, kept.name);
    EXPECT_EQ(read.points, kept.points);
    EXPECT_EQ(read.mode, 1);

    ScratchFolder folder;
    // Save and Load use the engine's save path, so it is pointed at the scratch folder here.
    kaTessera::GetInstance()->SetSavePath((folder.Path() + "/").c_str());
    ASSERT_TRUE(kept.Save());
    PendingSubmission loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.name, kept.name);
    PendingSubmission::Remove();
    // After Remove, a fresh object finds nothing to load.
    EXPECT_FALSE(PendingSubmission().Load());
    kaTessera::GetInstance()->SetSavePath("./");
}

TEST(PendingSubmission, AnythingButOurOwnFileIsRefused)
{
    // Every case built on this header is well formed except for the one fault its label names.
    const std::string header = "marblefall unsent 1\n";
    // The cases show the rules. Keys come as name, points and mode, in that order and once each.
    // The name is non-empty, with blanks and special bytes escaped as % and two hex digits; both a
    // cut "%4" and "%4a" are refused. Points is a non-negative int made of digits only. The whole
    // text stays within a length bound.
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
        // A value set beforehand that must survive each refusal, which shows Parse writes nothing
        // unless it reads the whole text.
        read.name = "kept";
        EXPECT_FALSE(read.Parse(c.text)) << c.what;
        EXPECT_EQ(read.name, "kept") << "nothing read, " << c.what;
    }
}

// A round kept for the server to check comes back with its recording; a
// kept round whose recording is gone or damaged is not ours to send.
TEST(PendingSubmission, ARoundToCheckKeepsItsRecordingBeside)
{
    ScratchFolder folder;
    kaTessera::GetInstance()->SetSavePath((folder.Path() + "/").c_str());
    PendingSubmission kept;
    kept.name = "Ann";
    kept.points = 1234;
    kept.mode = 1;
    // With hasRound set, Save also writes the recording into its own file beside the submission.
    kept.hasRound = true;
    kept.round = RoundRecording(4242);
    kept.round.AddFrame(1.02f);
    kept.round.AddClick(1, 300, 200);
    ASSERT_TRUE(kept.Save());
    // The seed holds only the text form; the recording lives in its other file.
    KeepFuzzSeed("unsent_submission", "with-round.txt", kept.ToText());

    PendingSubmission loaded;
    ASSERT_TRUE(loaded.Load());
    EXPECT_TRUE(loaded.hasRound);
    EXPECT_EQ(loaded.name, "Ann");
    // The seed and the steps coming back equal show the recording file was read, not only the
    // submission text.
    EXPECT_EQ(loaded.round.GetSeed(), 4242u);
    EXPECT_EQ(loaded.round.GetSteps(), kept.round.GetSteps());

    struct sCase
    {
        const char* what;
        const char* recording;
    };
    // nullptr means the recording file is deleted and left gone. Otherwise it is replaced by a
    // recording that cannot be read.
    const sCase cases[] = {{"gone", nullptr}, {"damaged", "marblefall round 2\nrules x\n"}};
    for (const sCase& c : cases)
    {
        ASSERT_TRUE(kept.Save());
        // Saving first in each pass restores both files, so the only difference between cases is
        // the recording file.
        std::remove(PendingSubmission::GetRoundFileName().c_str());
        if (c.recording)
            WriteDiskFile(PendingSubmission::GetRoundFileName(), c.recording);
        PendingSubmission read;
        // Either way the whole Load fails, and hasRound stays false.
        EXPECT_FALSE(read.Load()) << c.what;
        EXPECT_FALSE(read.hasRound) << c.what;
    }
    PendingSubmission::Remove();
    // Remove deletes the recording file as well as the submission.
    EXPECT_FALSE(PathExists(PendingSubmission::GetRoundFileName()));
    kaTessera::GetInstance()->SetSavePath("./");
}
