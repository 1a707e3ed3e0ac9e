/*
 * Paints the game's full-screen 800 x 600 pictures: the title, the menu backdrop, the two help
 * pages and one in-game frame for each of five depths. A picture with words is built in two
 * stages. First the wordless art is painted once into a base image. Then LetterEach receives that
 * base, the languages and a callback that sets the words onto an Image through a Lettering.
 * MenuBackground has no words and goes straight to Output::AddImage. Kelp, SeaBed and HelpPage are
 * shared scenery, and PaintScenes, the one function outside the anonymous namespace, calls the
 * painters in a fixed order.
 */
#include "Generator.h"
#include "Marble.h"
#include "Words.h"

#include <cmath>
#include <string>

namespace
{

// Kelp swaying up from the bottom edge.
void Kelp(Image& image, float baseX, float baseY, float height, float sway, const Color& c)
{
    // The stalk is 14 joined segments. t runs from 1/14 at the root to 1 at the tip, so the
    // sideways swing (up to 14 px) grows with height, and the width tapers from about 10.9 px at
    // the first segment to 2.5 px at the tip.
    const int segments = 14;
    float px = baseX, py = baseY;
    for (int i = 1; i <= segments; ++i)
    {
        const float t = static_cast<float>(i) / segments;
        const float x = baseX + std::sin(t * 3.2f + sway) * 14 * t;
        const float y = baseY - height * t;
        const float width = 9 * (1 - t) + 2.5f;
        // Each segment's fill box spans the previous and current points, padded by the width. Its
        // colour brightens from c toward 1.5 times c as t rises.
        image.Fill(std::min(px, x) - width, y - width, std::max(px, x) + width, py + width, Segment(px, py, x, y, width),
                   Mix(c, Scale(c, 1.5f), t));
        // Every third segment grows a leaf, alternating sides: i = 3 gives i/3 = 1, odd, so the
        // leaf sits 9 px to the right; i = 6 gives 2, so it sits 9 px to the left.
        if (i % 3 == 0)
            image.Fill(x - 18, y - 10, x + 18, y + 10,
                       Ellipse(x + ((i / 3) % 2 ? 9.0f : -9.0f), y + 2, 10, 3.5f), Mix(c, Scale(c, 1.3f), 0.5f));
        // Carrying the end point forward makes the next segment start where this one stopped, so
        // the stalk has no gaps.
        px = x;
        py = y;
    }
}

// Rocks and sand along the bottom: a noisy ridge line.
void SeaBed(Image& image, float level, float roughness, const Color& top, const Color& bottom, int seed)
{
    const int w = image.Width(), h = image.Height();
    // The shape is zero along the ridge y = level - roughness * Fractal, where the noise's second
    // argument is fixed at 0.3, so the ridge varies only with x. The fill box starts at level -
    // roughness.
    image.Fill(0, level - roughness, static_cast<float>(w), static_cast<float>(h),
               [=](float x, float y) {
                   return level - roughness * Fractal(x * 0.008f, 0.3f, 3, seed) - y;
               },
               [=](float x, float y) {
                   // The colour runs from top at y = level - roughness to bottom at the image's
                   // foot. For the title's level 560, roughness 70 and height 600, y 545 gives t =
                   // 55 / 110 = 0.5.
                   const float t = Clamp01((y - level + roughness) / (h - level + roughness));
                   // A second noise, at ten times the frequency with seed + 9, scales the
                   // brightness by 0.8 + 0.4 * grain.
                   const float grain = Fractal(x * 0.08f, y * 0.08f, 3, seed + 9);
                   return Scale(Mix(top, bottom, t), 0.8f + grain * 0.4f);
               });
}

void Title(Kit& kit, Output& out, const Languages& languages)
{
    Image base(800, 600);
    DrawWater(base, Rgb(70, 170, 196), Rgb(3, 10, 28), 3, 1.0f);
    // The surface shimmering at the top edge.
    base.Paint(0, 0, 799, 30, [](float x, float y) {
        const float wave = 0.5f + 0.5f * std::sin(x * 0.05f + std::sin(x * 0.013f) * 3);
        return WithAlpha(Palette::kFoam, (1 - y / 30) * (0.25f + 0.3f * wave));
    });
    // The sea bed is drawn before the kelp, so the stalks stand in front of the rocks.
    SeaBed(base, 560, 70, Rgb(24, 40, 58), Rgb(6, 12, 22), 21);
    // Left clump: six stalks from x 30 to 140, with heights cycling 170, 220, 270 px and each its
    // own sway offset.
    for (int i = 0; i < 6; ++i)
        Kelp(base, 30.0f + i * 22, 600, 170.0f + (i % 3) * 50, i * 1.1f, Rgb(16, 70, 56));
    // Right clump: five stalks from x 690 to 786.
    for (int i = 0; i < 5; ++i)
        Kelp(base, 690.0f + i * 24, 600, 150.0f + (i % 2) * 60, i * 0.9f + 2, Rgb(18, 64, 60));
    // Marbles falling through the water, each trailing bubbles.
    const float fall[][4] = {{150, 250, 22, 0}, {260, 430, 18, 3}, {560, 285, 20, 5}, {650, 380, 26, 1},
                             {410, 520, 16, 4}, {90, 470, 14, 6}, {720, 250, 14, 2}, {340, 330, 12, 7}};
    // Each row of fall is x, y, radius and marble kind. The four bubbles rise above the marble's
    // top (y - radius) in 16 px steps, with radii 3, 4, 2 and 3.
    for (const auto& m : fall)
    {
        for (int b = 1; b <= 4; ++b)
            DrawBubble(base, m[0] + std::sin(b * 1.7f) * 6, m[1] - m[2] - b * 16.0f, 2.0f + b % 3, 0.7f);
        MarbleLook look;
        look.aura = 0.35f;
        DrawMarble(base, m[0], m[1], m[2], static_cast<int>(m[3]), look);
    }
    // The game's name is the same in every language.
    TextStyle title;
    title.fill = Rgb(255, 255, 255);
    title.fillBottom = Palette::kAqua;
    title.gradient = true;
    title.outline = Rgb(4, 26, 52);
    title.outlineWidth = 3;
    title.shadow = WithAlpha(Rgb(0, 6, 16), 0.6f);
    title.shadowX = 3;
    title.shadowY = 5;
    title.glow = WithAlpha(Palette::kAqua, 0.55f);
    title.glowRadius = 10;
    // The title goes into the base before LetterEach, so every language's picture carries it
    // unchanged.
    DrawText(base, kit.Bold(104), "Marblefall", 400, 92, Align::Center, title);
    TextStyle sub = LabelStyle();
    sub.fill = Palette::kFoam;
    TextStyle click;
    click.fill = Rgb(255, 236, 190);
    click.fillBottom = Palette::kAmber;
    click.gradient = true;
    click.outline = Rgb(40, 20, 4);
    click.outlineWidth = 2;
    click.glow = WithAlpha(Palette::kAmber, 0.5f);
    click.glowRadius = 6;
    // Only the tagline and the click prompt depend on the language; both are centred on x 400
    // within 700 px.
    LetterEach(kit, out, languages, Words::TITLE, base, Palette::kNavy, [&](const Lettering& words, Image& image) {
        words.Line(image, Words::TAGLINE, Face::Bold, 26, 16, 400, 212, 700, Align::Center, sub);
        words.Line(image, Words::CLICK_TO_START, Face::Bold, 32, 18, 400, 536, 700, Align::Center, click);
    });
}

// The sunlit shallows behind the menus: light in the middle, where the
// credits scroll in dark blue.
void MenuBackground(Output& out)
{
    Image image(800, 600);
    DrawWater(image, Rgb(176, 230, 236), Rgb(66, 150, 178), 8, 0.9f);
    // Caustic ripples of light.
    image.Paint(0, 0, 799, 599, [](float x, float y) {
        const float n = Fractal(x * 0.025f, y * 0.025f, 2, 40);
        // line is positive only where the noise lies within 1/12 of 0.5, so the light forms thin
        // bands along that contour, at most 12 % opaque.
        const float line = 1 - std::fabs(n - 0.5f) * 12;
        return WithAlpha(Rgb(255, 255, 255), Clamp01(line) * 0.12f);
    });
    SeaBed(image, 585, 40, Rgb(214, 196, 150), Rgb(150, 128, 90), 12);
    for (int i = 0; i < 4; ++i)
        Kelp(image, 12.0f + i * 18, 600, 120.0f + (i % 2) * 40, i * 1.3f, Rgb(40, 120, 96));
    for (int i = 0; i < 4; ++i)
        Kelp(image, 730.0f + i * 20, 600, 110.0f + (i % 2) * 50, i * 1.1f + 1, Rgb(36, 112, 100));
    // The 24 bubbles are placed from a hash of the index, so they land in the same places each
    // run. Odd indices fall in x 20 to 99 and even ones in x 700 to 779, which keeps the middle
    // clear for the menus.
    for (int i = 0; i < 24; ++i)
    {
        const uint32_t h = Hash(static_cast<uint32_t>(i) + 900);
        const float x = (i % 2 ? 20.0f : 700.0f) + (h % 80);
        // y spans 40 to 559 and the radius 2 to 6 px, each taken from different bits of the same
        // hash.
        DrawBubble(image, x, 40.0f + (h >> 8) % 520, 2.0f + (h >> 20) % 5, 0.8f);
    }
    out.AddImage("data/gui/bg_menu.png", image, Palette::kOcean);
}

void ArrowRight(Image& image, float x0, float y, float x1, const Color& c)
{
    // The shaft stops 4 px short of x1, and the head spans x1 - 9 to x1 + 1, so the point reaches
    // one pixel past x1.
    image.Fill(x0, y - 8, x1, y + 8, Union(Segment(x0, y, x1 - 4, y, 3), Polygon({x1 - 9, y - 7, x1 + 1, y, x1 - 9, y + 7})), c);
}

// The help pages' water and slate; the page button sits at the right of
// the title band, (620, 21) to (770, 57).
Image HelpPage()
{
    Image image(800, 600);
    DrawWater(image, Rgb(30, 100, 134), Rgb(4, 14, 34), 17, 0.6f);
    DrawSlate(image, 20, 14, 780, 532, true);
    return image;
}

void HelpTitle(const Lettering& words, Image& image, int id)
{
    // Centred on x 400 within 416 px, the title stays in x 192 to 608, left of the page button
    // that starts at x 620.
    words.Line(image, id, Face::Bold, 28, 18, 400, 23, 416, Align::Center, TitleStyle());
}

// The small picture of each rule, at the left of its lines from top y.
void RuleIcon(const Lettering& words, Image& image, int rule, float y)
{
    // Icon marbles are drawn without shadows.
    MarbleLook plain;
    plain.shadow = false;
    switch (rule)
    {
    // The two arrows, pointing right above and left below, show the kind-2 and kind-5 pair trading
    // places; the kind-5 marble then completes a row with the two at x 168 and 204.
    case 0:
        // A swap of two neighbours that lines up three.
        DrawMarble(image, 80, y + 18, 16, 2, plain);
        DrawMarble(image, 124, y + 18, 16, 5, plain);
        image.Fill(70, y - 8, 134, y + 4,
                   Union(Segment(82, y - 2, 122, y - 2, 2.5f), Polygon({116, y - 7, 124, y - 2, 116, y + 3})),
                   Palette::kAmber);
        image.Fill(70, y + 32, 134, y + 46,
                   Union(Segment(82, y + 38, 122, y + 38, 2.5f), Polygon({88, y + 33, 80, y + 38, 88, y + 43})),
                   Palette::kAmber);
        DrawMarble(image, 168, y + 18, 16, 5, plain);
        DrawMarble(image, 204, y + 18, 16, 5, plain);
        break;
    // Four of a kind turn into one larger marble ringed in coral.
    case 1:
        for (int i = 0; i < 4; ++i)
            DrawMarble(image, 52.0f + i * 30, y + 18, 13, 3, plain);
        ArrowRight(image, 172, y + 18, 196, Palette::kAmber);
        DrawMarble(image, 218, y + 18, 15, 3, plain);
        image.Fill(196, y - 4, 240, y + 40, Ring(218, y + 18, 19, 3.5f), Palette::kCoral);
        break;
    // Five of a kind turn into a joker.
    case 2:
        for (int i = 0; i < 5; ++i)
            DrawMarble(image, 44.0f + i * 26, y + 18, 11, 6, plain);
        ArrowRight(image, 172, y + 18, 196, Palette::kAmber);
        DrawMarble(image, 218, y + 18, 16, kJoker, plain);
        break;
    case 3:
        // A miniature air bar. The fill blends coral to aqua by (x - 52) / 98, which reaches 1 at
        // its right end, x 150, and the AIR word is centred above it.
        image.Fill(40, y, 230, y + 40, RoundedBox(50, y + 10, 220, y + 28, 6), Rgb(4, 16, 30));
        image.Fill(40, y, 230, y + 40, RoundedBox(52, y + 12, 150, y + 26, 5),
                   [=](float x, float) { return Mix(Palette::kCoral, Palette::kAqua, (x - 52) / 98); });
        words.Line(image, Words::AIR, Face::Bold, 14, 10, 135, y - 8, 170, Align::Center, LabelStyle());
        break;
    case 4:
    {
        // The combo display as the round shows it: the count of lines.
        const int size = words.Fit(Words::COMBO, Face::Bold, 16, 10, 100);
        const Font& font = words.FontOf(Face::Bold, size);
        const float captionWidth = static_cast<float>(font.Width(words.Text(Words::COMBO)));
        // The caption ends at 150 - 28 = 122, just before the first tiny marble (centre 128,
        // radius 3.2). The number starts at 156, after the third marble at 142.
        const float left = 150 - captionWidth - 28;
        DrawText(image, font, words.Text(Words::COMBO), left, y + 18 - font.Height() / 2.0f, Align::Left,
                 LabelStyle());
        for (int i = 0; i < 3; ++i)
            DrawMarble(image, 150 - 22 + i * 7.0f, y + 18, 3.2f, 4, plain);
        DrawText(image, words.FontOf(Face::Bold, 28), "12", 156, y + 2, Align::Left, NumberStyle());
        break;
    }
    // Any rule past 4 gets a marble inside a glowing amber ring.
    default:
        DrawMarble(image, 135, y + 18, 16, 4, plain);
        image.Glow(119, y + 2, 151, y + 34, Ring(135, y + 18, 19, 2.5f), 5, WithAlpha(Palette::kAmber, 0.8f));
        image.Fill(100, y - 20, 170, y + 60, Ring(135, y + 18, 19, 2.5f), Palette::kAmber);
        break;
    }
}

// Six rules, each a lead line and a text beside its picture, stacked from
// the title band down; the text is set as large as lets every rule fit.
void Help(Kit& kit, Output& out, const Languages& languages)
{
    const Image base = HelpPage();
    const int rules = 6;
    // The rules stack between y 78 and 526, 448 px in all. The text column starts at x 250.
    const float top = 78, bottom = 526, gap = 10, textLeft = 250, textWidth = 510, iconHeight = 48;
    TextStyle lead = LabelStyle();
    lead.fill = Palette::kAmber;
    LetterEach(kit, out, languages, Words::HELP, base, Palette::kNavy, [&](const Lettering& words, Image& image) {
        // Each rule has two consecutive words: the lead at HELP_FIRST_LEAD + 2 * rule and its text
        // just after. Rule 2, for example, uses FIRST + 4 and FIRST + 5.
        const auto leadId = [](int rule) { return Words::HELP_FIRST_LEAD + 2 * rule; };
        // A rule's height is its bold lead line one point larger, plus 2 px, plus its wrapped
        // text, but never less than the 48 px an icon needs.
        const auto height = [&](int rule, int size) {
            return std::max(iconHeight, words.FontOf(Face::Bold, size + 1).LineSkip() + 2 +
                                            words.BlockHeight(leadId(rule) + 1, Face::Regular, size, textWidth));
        };
        // Sizes are tried from 18 down. The first size at which the six heights plus five 10 px
        // gaps fit in 448 px is used.
        int size = 18;
        for (;; --size)
        {
            float total = (rules - 1) * gap;
            for (int rule = 0; rule < rules; ++rule)
                total += height(rule, size);
            if (total <= bottom - top)
                break;
            // At 13 pt, the smallest allowed, the overflow is reported through Fail against the
            // fifth rule's text, with the measured and available heights.
            if (size == 13)
                words.Fail(leadId(4) + 1, "the six rules take " + std::to_string(static_cast<int>(total)) +
                                              " px at 13 pt, the smallest allowed, where there is room for " +
                                              std::to_string(static_cast<int>(bottom - top)) + " px");
        }
        HelpTitle(words, image, Words::HELP_TITLE);
        float y = top;
        for (int rule = 0; rule < rules; ++rule)
        {
            RuleIcon(words, image, rule, y);
            const float leadSkip = static_cast<float>(words.FontOf(Face::Bold, size + 1).LineSkip());
            words.Line(image, leadId(rule), Face::Bold, size + 1, size + 1, textLeft, y, textWidth, Align::Left, lead);
            words.Block(image, leadId(rule) + 1, Face::Regular, size, textLeft, y + leadSkip + 2, textWidth,
                        Align::Left, LabelStyle());
            // Advancing by the same height the fit measured keeps the drawn layout equal to the
            // checked one.
            y += height(rule, size) + gap;
        }
    });
}

// The keys and the gamepad: what each key or button does, one per line,
// in two columns set at the one size that fits every line.
void HelpControls(Kit& kit, Output& out, const Languages& languages)
{
    using namespace Words;
    struct Row
    {
        // A word of the language, or else a label that every keyboard and
        // gamepad prints the same; a heading has no description.
        int key;
        const char* label;
        int does;
    };
    // Rows are drawn in table order; KEYBOARD and GAMEPAD are the two headings.
    const Row rows[] = {
        {KEYBOARD, nullptr, 0},         {ARROW_KEYS, nullptr, ARROW_KEYS_DO},
        {SPACE_RETURN, nullptr, SPACE_RETURN_DO}, {ARROW_SELECTED, nullptr, ARROW_SELECTED_DO},
        {0, "H", SHOW_HINT},            {0, "P", PAUSE_ROUND},
        {ESCAPE, nullptr, ESCAPE_DO},   {TAB, nullptr, TAB_DO},
        {FULL_SCREEN_KEYS, nullptr, FULL_SCREEN_KEYS_DO}, {GAMEPAD, nullptr, 0},
        {DPAD, nullptr, DPAD_DO},       {0, "A", PAD_A_DO},
        {0, "B", PAD_B_DO},             {0, "Start", PAUSE_ROUND},
        {0, "X", SHOW_HINT},
    };
    const float keyLeft = 60, keyWidth = 240, doesLeft = 316, doesWidth = 444, top = 80, headingGap = 12;
    const Image base = HelpPage();
    const TextStyle heading = TitleStyle();
    TextStyle key = LabelStyle();
    key.fill = Palette::kAmber;
    LetterEach(kit, out, languages, HELP_CONTROLS, base, Palette::kNavy, [&](const Lettering& words, Image& image) {
        // The shared size is the smallest at which every described row's key word (bold, 240 px)
        // and description (regular, 444 px) fit, between 18 and 12. Fixed labels such as "H" are
        // not measured.
        int size = 18;
        for (const Row& row : rows)
        {
            if (row.key && row.does)
                size = std::min(size, words.Fit(row.key, Face::Bold, 18, 12, keyWidth));
            if (row.does)
                size = std::min(size, words.Fit(row.does, Face::Regular, 18, 12, doesWidth));
        }
        // Rows are at least 27 px apart, or the regular line skip plus 5 when that is larger.
        const float pitch = std::max(27.0f, words.FontOf(Face::Regular, size).LineSkip() + 5.0f);
        HelpTitle(words, image, CONTROLS_TITLE);
        float y = top;
        for (const Row& row : rows)
        {
            if (!row.does)
            {
                // The extra gap goes before every heading but the first.
                if (y > top)
                    y += headingGap;
                // Headings keep their own 20 to 14 size range, independent of the rows' size, and
                // each takes 30 px.
                words.Line(image, row.key, Face::Bold, 20, 14, 40, y, 700, Align::Left, heading);
                y += 30;
                continue;
            }
            const Font& bold = words.FontOf(Face::Bold, size);
            if (row.key)
                words.Line(image, row.key, Face::Bold, size, size, keyLeft, y, keyWidth, Align::Left, key);
            else
                DrawText(image, bold, row.label, keyLeft, y, Align::Left, key);
            words.Line(image, row.does, Face::Regular, size, size, doesLeft, y, doesWidth, Align::Left, LabelStyle());
            y += pitch;
        }
        // At a 27 px pitch, the 13 rows and two headings end at 80 + 30 + 8 * 27 + 12 + 30 + 5 *
        // 27 = 503. A 28 px pitch ends at 516, and 29 px would reach 529 and fail.
        if (y > 526)
            words.Fail(FULL_SCREEN_KEYS_DO, "the keys and the gamepad reach y " + std::to_string(static_cast<int>(y)) +
                                                ", below the slate's end at 526");
    });
}

struct Depth
{
    // One depth's colours: the water gradient, the board's two checker colours, the rim of wells
    // and tray, and an accent for the ruler and the abyss specks.
    Color waterTop, waterBottom, cellA, cellB, rim, accent;
};

Depth DepthLook(int n)
{
    // n from 0 to 3 each pick their own colours; any other n gets the last, darkest set.
    switch (n)
    {
    case 0: return {Rgb(26, 110, 146), Rgb(8, 40, 74), Rgb(20, 64, 96), Rgb(14, 52, 82), Rgb(110, 196, 210), Palette::kAqua};
    case 1: return {Rgb(18, 70, 132), Rgb(6, 24, 64), Rgb(16, 44, 92), Rgb(12, 34, 78), Rgb(96, 150, 220), Rgb(140, 190, 255)};
    case 2: return {Rgb(34, 44, 116), Rgb(8, 12, 48), Rgb(26, 32, 82), Rgb(20, 24, 68), Rgb(140, 130, 220), Rgb(170, 160, 255)};
    case 3: return {Rgb(44, 26, 86), Rgb(8, 6, 30), Rgb(32, 22, 62), Rgb(24, 16, 50), Rgb(180, 110, 200), Rgb(220, 150, 240)};
    default: return {Rgb(10, 20, 36), Rgb(2, 4, 10), Rgb(14, 20, 32), Rgb(8, 12, 22), Rgb(60, 200, 170), Rgb(90, 255, 200)};
    }
}

void InGame(Kit& kit, Output& out, const Languages& languages, int n)
{
    const Depth look = DepthLook(n);
    Image image(800, 600);
    // The last argument falls by 0.2 per depth from 0.7 and is 0 from depth 3 on.
    DrawWater(image, look.waterTop, look.waterBottom, 30 + n, n < 3 ? 0.7f - n * 0.2f : 0.0f);
    // Only depth 4 gets the 60 specks. A hash of i + 4000 gives x from its low bits mod 800 and y
    // from the bits above the tenth, mod 600.
    if (n == 4)
        for (int i = 0; i < 60; ++i)
        {
            // Glowing specks of the abyss.
            const uint32_t h = Hash(static_cast<uint32_t>(i) + 4000);
            const float x = static_cast<float>(h % 800), y = static_cast<float>((h >> 10) % 600);
            image.Glow(x, y, x, y, Circle(x, y, 1), 4, WithAlpha(look.accent, 0.5f));
        }

    // The left column of gauges and buttons.
    const Sdf column = RoundedBox(4, 4, 232, 596, 14);
    image.Fill(0, 0, 236, 600, column, [=](float x, float y) {
        const float grain = Fractal(x * 0.05f, y * 0.05f, 3, 70) - 0.5f;
        return WithAlpha(Scale(Mix(Palette::kSlateTop, Palette::kSlateBottom, y / 600), 1 + grain * 0.2f), 0.88f);
    });
    // Subtracting a copy shrunk by 2 px leaves a 2 px band along the inside of the edge. The same
    // trick outlines each well and the tray.
    image.Fill(0, 0, 236, 600, Subtract(column, Grow(column, -2)), WithAlpha(look.rim, 0.8f));
    const Sdf scoreWell = RoundedBox(18, 30, 214, 70, 8);
    image.Fill(0, 0, 236, 100, scoreWell, Rgb(2, 10, 22));
    image.Fill(0, 0, 236, 100, Subtract(scoreWell, Grow(scoreWell, -1.5f)), WithAlpha(look.rim, 0.7f));
    // The two wells at y 117 and 205 each span y - 5 to y + 23.
    for (float y : {117.0f, 205.0f})
    {
        const Sdf well = RoundedBox(23, y - 5, 217, y + 23, 7);
        image.Fill(0, y - 10, 236, y + 30, well, Rgb(2, 10, 22));
        image.Fill(0, y - 10, 236, y + 30, Subtract(well, Grow(well, -1.5f)), WithAlpha(look.rim, 0.7f));
    }
    // Behind the combo row and its timer.
    const Sdf comboWell = RoundedBox(18, 256, 218, 322, 10);
    image.Fill(0, 240, 236, 330, comboWell, WithAlpha(Rgb(2, 10, 22), 0.6f));

    // The line the little diver hangs on, between the buttons and the board.
    image.Fill(200, 330, 216, 600, Segment(211, 330, 211, 600, 1.6f), WithAlpha(Rgb(190, 200, 200), 0.55f));

    // Depth read-out above the board: the number ends at x 590.
    const Sdf depthWell = RoundedBox(478, 10, 626, 44, 8);
    image.Fill(470, 0, 640, 48, depthWell, Rgb(2, 10, 22));
    image.Fill(470, 0, 640, 48, Subtract(depthWell, Grow(depthWell, -1.5f)), WithAlpha(look.rim, 0.7f));

    // The board: an 8 x 8 tray of glass cells from (240, 48) to (751, 559).
    const Sdf tray = RoundedBox(234, 42, 758, 566, 10);
    image.Glow(234, 42, 758, 566, tray, 8, WithAlpha(Rgb(0, 0, 0), 0.6f));
    image.Fill(230, 38, 762, 570, tray, Scale(look.rim, 0.6f));
    // 8 cells of 64 px: 240 + 8 * 64 = 752, so the last painted pixel is 751 on both axes.
    image.Paint(240, 48, 751, 559, [=](float x, float y) {
        // cx and cy index the cell for the checker pattern; lx and ly give the position inside it.
        const int cx = static_cast<int>((x - 240) / 64), cy = static_cast<int>((y - 48) / 64);
        const float lx = std::fmod(x - 240, 64.0f), ly = std::fmod(y - 48, 64.0f);
        Color c = ((cx + cy) % 2) ? look.cellA : look.cellB;
        // Each cell a shallow dish: lighter at the lower edge, shaded at the top.
        const float dish = (ly / 64) * 0.25f - 0.1f;
        c = Scale(c, 1 + dish);
        // Each cell's first pixel row and column darken to 70 %, forming grid lines; its last 1.5
        // px lean 25 % toward the rim colour.
        if (lx < 1 || ly < 1)
            c = Scale(c, 0.7f);
        if (lx > 62.5f || ly > 62.5f)
            c = Mix(c, look.rim, 0.25f);
        return c;
    });
    // The tray's rim band is drawn after the cells.
    image.Fill(230, 38, 762, 570, Subtract(tray, Grow(tray, -2)), look.rim);

    // A depth ruler down the right edge.
    for (int i = 0; i < 12; ++i)
    {
        // 12 ticks, 44 px apart from y 60 to 544. Even i get long ticks to x 790, odd i short ones
        // to x 780.
        const float y = 60.0f + i * 44;
        image.Fill(764, y - 2, 800, y + 2, Segment(770, y, i % 2 ? 780.0f : 790.0f, y, 2), WithAlpha(look.accent, 0.6f));
    }

    // The captions of the column and of the depth.
    const TextStyle caption = LabelStyle();
    const auto letter = [&caption](const Lettering& words, Image& lettered) {
        using namespace Words;
        words.Line(lettered, SCORE_CAPTION, Face::Bold, 16, 11, 24, 10, 190, Align::Left, caption);
        words.Line(lettered, NEXT_DEPTH, Face::Bold, 16, 11, 24, 91, 190, Align::Left, caption);
        words.Line(lettered, AIR, Face::Bold, 16, 11, 24, 179, 190, Align::Left, caption);
        // Under the air bar, which starts at y 200.
        words.Line(lettered, AIR_NOTE, Face::Regular, 13, 10, 216, 231, 192, Align::Right, caption);
        words.Line(lettered, DEPTH, Face::Bold, 20, 12, 470, 18, 220, Align::Right, caption);
        // The unit sits at x 597, just right of the number that ends at 590, within 27 px.
        words.Line(lettered, UNIT_METRE, Face::Bold, 24, 14, 597, 14, 27, Align::Left, caption);
    };
    // The frame ids for the depths are consecutive from IN_GAME_FRAME.
    LetterEach(kit, out, languages, Words::IN_GAME_FRAME + n, image, Palette::kNavy, letter);
}
}

void PaintScenes(Kit& kit, Output& out, const Languages& languages)
{
    Title(kit, out, languages);
    MenuBackground(out);
    Help(kit, out, languages);
    HelpControls(kit, out, languages);
    // n runs 0 to 4, so the last frame takes DepthLook's default colours.
    for (int n = 0; n < 5; ++n)
        InGame(kit, out, languages, n);
}
