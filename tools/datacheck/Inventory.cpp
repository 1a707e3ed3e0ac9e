#include "Inventory.h"

#include <algorithm>
#include <set>

namespace
{
using Entry = Inventory::sEntry;

Entry Of(int id, Inventory::eKind kind)
{
    Entry entry;
    entry.id = id;
    entry.kind = kind;
    return entry;
}
Entry Img(int id, int w, int h)
{
    Entry entry = Of(id, Inventory::IMG);
    entry.w = w;
    entry.h = h;
    return entry;
}
Entry Btn(int id, int w = 0, int h = 0)
{
    Entry entry = Of(id, Inventory::BTN);
    entry.w = w;
    entry.h = h;
    return entry;
}
Entry Spr(int id, int w, int h, int frames = 1, int animations = 1, int alpha = -1)
{
    Entry entry = Of(id, Inventory::SPR);
    entry.w = w;
    entry.h = h;
    entry.frames = frames;
    entry.animations = animations;
    entry.alpha = alpha;
    return entry;
}
// A text drawn by the game at size, at most width wide there.
Entry Txt(int id, int size, int width, std::vector<std::string> sample = {})
{
    Entry entry = Of(id, Inventory::TXT);
    entry.size = size;
    entry.width = width;
    entry.sample = std::move(sample);
    return entry;
}

// The pictures, button faces and sprites that carry words.
const std::set<int> WORDED = {2,  8,  10, 11, 13, 15, 16, 22,  23,  24,  25,  26,  31,  32,  33,  35,  36,  37,  38,  39,
                              40, 41, 42, 43, 44, 45, 46, 48,  49,  50,  51,  55,  56,  57,  58,  59,  71,  74,  75,  89,
                              90, 91, 92, 93, 97, 99, 100, 101, 102, 103, 145, 205, 400, 401, 402, 403, 404, 405, 407, 408,
                              409, 411, 412, 413};

std::vector<Entry> Build()
{
    std::vector<Entry> all = {
        Of(0, Inventory::TTF), Btn(2, 0, 90), Spr(5, 4, 26, 1), Img(8, 293, 394), Img(9, 389, 583), Img(10, 540, 470),
        Img(11, 0, 0), Img(12, 800, 600), Img(13, 467, 126), Of(14, Inventory::TGL), Img(15, 0, 0), Btn(16, 204),
        Img(17, 373, 28), Img(18, 373, 28), Img(19, 373, 28), Of(20, Inventory::SLD), Of(21, Inventory::SLD),
        Img(22, 688, 520), Btn(23, 138), Img(24, 800, 600), Btn(25, 286, 58), Btn(26, 0, 59), Spr(29, 212, 0),
        Spr(30, 212, 0, 5), Btn(31, 228, 78), Btn(32, 228, 78), Btn(33, 228, 78), Of(47, Inventory::TGL),
        Img(48, 479, 178), Btn(49, 204, 39), Btn(50, 230, 40), Img(51, 479, 178), Spr(52, 64, 64), Spr(53, 64, 64),
        Spr(54, 64, 64), Spr(65, 0, 0, 3), Spr(71, 0, 27), Spr(72, 24, 27), Spr(74, 514, 0, 1, 1, 1),
        Spr(75, 514, 0, 1, 1, 1), Of(86, Inventory::MUS), Of(87, Inventory::MUS), Btn(89), Btn(90, 190), Btn(91, 190),
        Btn(92, 128), Img(93, 479, 178), Spr(94, 0, 33, 10, 1, 1), Spr(97, 512, 512), Spr(99, 514, 0, 1, 1, 1),
        Spr(100, 514, 0, 1, 1, 1), Spr(101, 514, 0, 1, 1, 1), Spr(102, 514, 0, 1, 1, 1), Btn(103, 204),
        Spr(140, 64, 64, 3, 3), Spr(141, 64, 64, 3, 3), Spr(142, 64, 64, 3, 3), Spr(145, 514, 0, 1, 1, 1),
        Spr(153, 212, 70), Spr(198, 0, 33, 10), Spr(199, 0, 33, 10), Spr(200, 0, 33, 10), Spr(201, 0, 33, 10),
        Of(202, Inventory::SND), Img(205, 800, 600),
        // The end of a round, the page of keys and the options' value.
        Img(400, 520, 440), Img(401, 200, 40), Btn(402, 156, 44), Btn(403, 156, 44), Btn(404, 156, 44),
        Btn(405, 150, 44), Btn(406, 220, 40), Img(407, 800, 600), Btn(408, 150, 36), Btn(409, 150, 36),
        // The message panel, without words: the game writes on it.
        Img(410, 479, 178),
        // Daily dive on the main menu, and the highscore screen's switch
        // between the table of the day and the usual one.
        Btn(411, 320, 58), Btn(412, 190, 40), Btn(413, 190, 40),
        // The new player toggle's caption, centred on the 452-pixel row.
        Txt(232, 24, 420),
        // Messages of the name entry, in the strip (20, 184)-(465, 214) of
        // its panel, and of the players panel, in (40, 434)-(540, 464).
        Txt(300, 16, 445), Txt(301, 16, 445), Txt(302, 16, 445), Txt(303, 16, 500), Txt(312, 16, 445),
        // The highscore screen's messages, in the strip (139, 441)-(687, 460)
        // under the statistics, and which table it shows, at the right end
        // of the table's heading.
        Txt(304, 16, 548), Txt(305, 16, 548), Txt(317, 16, 548), Txt(306, 16, 548), Txt(309, 16, 548), Txt(310, 16, 548),
        Txt(307, 16, 200), Txt(308, 16, 200),
        // What the server made of a round sent, in the same strip.
        Txt(330, 16, 548), Txt(331, 16, 548), Txt(332, 16, 548), Txt(333, 16, 548), Txt(334, 16, 548),
        Txt(335, 16, 548), Txt(336, 16, 548), Txt(337, 16, 548), Txt(338, 16, 548), Txt(339, 16, 548),
        Txt(340, 16, 548), Txt(341, 16, 548),
        // Which table of a day is shown, in the heading's place; what
        // watching a row's round came to, in the status strip.
        Txt(345, 16, 200, {"2026-12-13"}), Txt(346, 16, 200, {"2026-12-13"}), Txt(348, 16, 548), Txt(349, 16, 548),
        Txt(350, 16, 548), Txt(351, 16, 548), Txt(352, 16, 548),
        // What a daily dive was, on the round's result beside "New record!",
        // and said under the board during it.
        Txt(344, 16, 264), Txt(353, 16, 264), Txt(342, 16, 512, {"2026-12-13"}), Txt(343, 16, 512, {"2026-12-13"}),
        // The watched player's name is cut to 120 pixels.
        Txt(347, 16, 512, {"Quillon Mavery"}),
        // A failed save, wrapped across the message panel's lines; checked
        // as the widest a line of the screen could take.
        Txt(311, 16, 760, {"~/.local/share/marblefall", "No space left on device"}),
        // The options' values, on the 220-pixel value button.
        Txt(313, 20, 196), Txt(314, 20, 196, {"3"}),
        // The statistics' time played, between its caption and x 370, and
        // the unit after the depth.
        Txt(315, 16, 70, {"12", "45", "06"}), Txt(316, 16, 30)};
    for (int id = 35; id <= 41; ++id)
        all.push_back(Btn(id, 320, 58));
    for (int id = 42; id <= 45; ++id)
        all.push_back(Btn(id, 258, 44));
    all.push_back(Btn(46));
    for (int id = 55; id <= 59; ++id)
        all.push_back(Img(id, 800, 600));
    for (int id = 66; id <= 70; ++id)
        all.push_back(Spr(id, 0, 134, 2));
    for (int id : {77, 78, 79, 80, 81, 82, 83, 84, 85, 95, 96, 104, 105})
        all.push_back(Of(id, Inventory::SND));
    for (int id = 116; id <= 123; ++id)
        all.push_back(Spr(id, 64, 64, 3, 3));
    // The statistics' captions, from x 170 or 400, clear of their values.
    for (int id = 235; id <= 238; ++id)
        all.push_back(Txt(id, 16, 130));
    // The credits, centred on the screen.
    for (int id = 250; id <= 268; ++id)
        all.push_back(Txt(id, 24, 760));
    for (int id = 1000; id <= 1029; ++id)
        all.push_back(Of(id, Inventory::BAKED));
    for (int id = 1040; id <= 1063; ++id)
        all.push_back(Of(id, Inventory::BAKED));
    for (int id = 1070; id <= 1083; ++id)
        all.push_back(Of(id, Inventory::BAKED));
    for (int id = 1100; id <= 1112; ++id)
        all.push_back(Of(id, Inventory::BAKED));
    for (int id = 1120; id <= 1140; ++id)
        all.push_back(Of(id, Inventory::BAKED));
    for (int id = 1150; id <= 1157; ++id)
        all.push_back(Of(id, Inventory::BAKED));
    for (Entry& entry : all)
        entry.worded = WORDED.count(entry.id) != 0;
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
    return all;
}

// The caption without its 4-character extension, a suffix, and the
// extension again.
std::string Derived(const std::string& caption, const char* suffix)
{
    if (caption.size() < 4)
        return caption + suffix;
    return caption.substr(0, caption.size() - 4) + suffix + caption.substr(caption.size() - 4);
}
}

const std::vector<Inventory::sEntry>& Inventory::All()
{
    static const std::vector<sEntry> all = Build();
    return all;
}

const Inventory::sEntry* Inventory::Find(int id)
{
    for (const sEntry& entry : All())
    {
        if (entry.id == id)
            return &entry;
    }
    return nullptr;
}

std::vector<std::string> Inventory::Files(const sEntry& entry, const std::string& caption)
{
    switch (entry.kind)
    {
    case BTN:
        // Submit also has a face for its disabled state.
        if (entry.id == 89)
            return {caption + "_N.png", caption + "_H.png", caption + "_D.png"};
        return {caption + "_N.png", caption + "_H.png"};
    case TGL:
        return {Derived(caption, "_no"), Derived(caption, "_ho"), Derived(caption, "_nf"), Derived(caption, "_hf")};
    case SLD:
        return {caption, Derived(caption, "_button")};
    case SPR:
        return {caption + ".anm"};
    case TXT:
    case BAKED:
        return {};
    default:
        return {caption};
    }
}
