/*
 * Paints the game's interface pictures and passes each to Output together with the matte colour
 * that lies behind it on screen. Every shape is a signed distance field, built up with Grow,
 * Subtract, Intersect, Union and Offset and painted by Image::Fill with either a flat colour or a
 * per-pixel function. Pictures that carry words are painted once without them. LetterEach then
 * receives that base, a caption id and a lambda that letters the words through a Lettering.
 * Pictures without words go to out.AddImage only once. Each button's file name comes from each
 * language's caption for the button's id, with _N, _H or _D added.
 */
#include "Generator.h"
#include "Marble.h"
#include "Words.h"

#include <cmath>
#include <string>
#include <vector>

// Sections:
//   Buttons
//   Toggles, entries and sliders
//   Panels and questions
//   Main menu
//   Highscores and credits
//   End of a round

namespace
{
// What panels, the menu column and the in-game column look like behind a
// button's rounded corners.
const Color kSlateMatte = Rgb(14, 34, 56);
const Color kLightMatte = Rgb(140, 204, 216);

// ==== Buttons ====
enum class ButtonState
{
    Normal,
    Highlight,
    // Greyed: the toolkit shows this face while the button is disabled.
    Disabled
};

struct ButtonStyle
{
    // A caption id: in each language its text is the button's file path without the _N, _H or _D
    // suffix.
    int id;
    int width, height;
    // 0 for a blank face that the game letters itself.
    int word;
    Color matte;
    // A chevron after (1) or before (-1) the word, for paging.
    int arrow;
};

// A rounded glass plate with its word; the highlight face is brighter and
// ringed with a warm glow, the disabled one a dull grey.
Image ButtonFace(const Lettering& words, const ButtonStyle& button, ButtonState state)
{
    const bool highlight = state == ButtonState::Highlight;
    const bool disabled = state == ButtonState::Disabled;
    const float w = static_cast<float>(button.width), h = static_cast<float>(button.height);
    Image image(button.width, button.height);
    // The corner radius is 0.38 of the height, capped at 18. A 48-pixel button gets 18 (18.24
    // capped), and a 36-pixel one gets 13.68.
    const float radius = std::min(h * 0.38f, 18.0f);
    const Sdf body = RoundedBox(0.5f, 0.5f, w - 0.5f, h - 0.5f, radius);
    const Color top = highlight ? Rgb(86, 192, 214) : disabled ? Rgb(70, 86, 96) : Rgb(46, 128, 158);
    const Color bottom = highlight ? Rgb(22, 92, 138) : disabled ? Rgb(34, 44, 54) : Rgb(12, 52, 92);
    const Color light = highlight ? Rgb(150, 230, 240) : disabled ? Rgb(84, 98, 106) : Rgb(60, 150, 180);
    image.Fill(0, 0, w, h, body, [=](float, float y) {
        // The colour runs from top to bottom as t goes from 0 to 1. From t 0.7 downward it also
        // moves toward light, reaching half of the way to light at the bottom edge.
        const float t = y / h;
        // Light caught in the bottom of the glass.
        return Mix(Mix(top, bottom, t), light, SmoothStep(0.7f, 1.0f, t) * 0.5f);
    });
    // Gloss over the upper half.
    image.Fill(0, 0, w, h / 2, Intersect(Grow(body, -3), [=](float, float y) { return y - h * 0.48f; }),
               [=](float, float y) { return WithAlpha(Rgb(255, 255, 255), 0.30f * (1 - y / (h * 0.5f)) + 0.06f); });
    const Color edge = highlight ? Palette::kAmber : disabled ? Rgb(110, 124, 132) : Rgb(150, 214, 228);
    // A ring 2.2 wide along the plate's outline, drawn after the gloss so that it stays crisp over
    // it.
    image.Fill(0, 0, w, h, Subtract(body, Grow(body, -2.2f)), WithAlpha(edge, 0.95f));
    if (highlight)
        image.Fill(0, 0, w, h, Subtract(Grow(body, -2.2f), Grow(body, -6)), [=](float x, float y) {
            // body is negative inside the plate, so d is the depth inside the plate. The glow is
            // 0.45 at depth 2.2 and fades linearly toward 0 at depth 6.2. At depth 4.2 it is 0.45
            // * (1 - 0.5) = 0.225.
            const float d = -body(x, y);
            return WithAlpha(Palette::kAmber, 0.45f * (1 - Clamp01((d - 2.2f) / 4)));
        });
    // A blank face stops here, before any text style or fitting is worked out.
    if (!button.word)
        return image;

    TextStyle style;
    style.fill = highlight ? Rgb(255, 250, 232) : disabled ? Rgb(176, 186, 190) : Palette::kFoam;
    style.fillBottom = highlight ? Rgb(255, 220, 150) : disabled ? Rgb(150, 160, 166) : Rgb(190, 232, 240);
    style.gradient = true;
    style.shadow = WithAlpha(Rgb(2, 16, 34), 0.85f);
    style.shadowX = 1;
    style.shadowY = 2;
    if (highlight)
    {
        style.glow = WithAlpha(Palette::kAmber, 0.55f);
        style.glowRadius = 3;
    }
    // The starting text size is 0.46 of the height, capped at 26. Heights 48, 36 and 64 give 22,
    // 16 and 26.
    const int size = std::min(static_cast<int>(h * 0.46f), 26);
    const float margin = std::max(12.0f, radius * 0.8f);
    const float chevron = button.arrow ? h * 0.32f : 0.0f;
    // For a 250 x 48 button, the margin is max(12, 14.4) = 14.4 and the room is 250 - 28.8 =
    // 221.2. A 150 x 36 paging button has a chevron of 11.52, a margin of 12 and a room of 150 -
    // 24 - 17.52 = 108.48.
    const float room = w - 2 * margin - (chevron > 0 ? chevron + 6 : 0);
    // Fit is asked for a size between the start size and max(12, size * 6 / 10) for the room. A
    // start size of 22 gives a floor of 13, and 16 gives 12.
    const int fitted = words.Fit(button.word, Face::Bold, size, std::max(12, size * 6 / 10), room);
    const Font& font = words.FontOf(Face::Bold, fitted);
    const float textWidth = static_cast<float>(font.Width(words.Text(button.word)));
    // The word and its chevron are centred together.
    const float left = (w - textWidth - (chevron > 0 ? chevron + 6 : 0)) / 2;
    // With the chevron before the word (-1), the word starts after the chevron and its 6-pixel
    // gap. With the chevron after it (1), the word starts at left.
    const float textLeft = button.arrow < 0 ? left + chevron + 6 : left;
    // The text is centred vertically and then raised by one pixel.
    DrawText(image, font, words.Text(button.word), textLeft, (h - font.Height()) / 2 - 1, Align::Left, style);
    if (button.arrow)
    {
        const float cx = button.arrow > 0 ? left + textWidth + 6 + chevron / 2 : left + chevron / 2;
        // d carries the sign of arrow, so the two segments meet at cx + d/2 on the mid-line. The
        // point faces right for 1 and left for -1. A chevron of 11.52 gives d = 5.76, with the tip
        // 2.88 right of cx and both ends 2.88 left of it.
        const float d = chevron / 2 * button.arrow;
        const Sdf mark = Union(Segment(cx - d * 0.5f, h / 2 - chevron / 2, cx + d * 0.5f, h / 2, 2.6f),
                               Segment(cx + d * 0.5f, h / 2, cx - d * 0.5f, h / 2 + chevron / 2, 2.6f));
        // The chevron's shadow is offset by (1, 2), the same offset as the text shadow, so the
        // word and the mark look lit alike.
        image.Fill(0, 0, w, h, Offset(mark, 1, 2), style.shadow);
        image.Fill(0, 0, w, h, mark, style.fill);
    }
    return image;
}

// For every language, each button gets a normal and a highlight face, saved under that language's
// caption for the button's id. Because the path comes from the caption, one language may share a
// file name with another or give it its own.
void Buttons(Kit& kit, Output& out, const Languages& languages)
{
    using namespace Words;
    const Color inGame = Rgb(12, 30, 52);
    const ButtonStyle buttons[] = {
        {MAIN_PLAY, 250, 48, PLAY, kSlateMatte, 0},
        {MAIN_DAILY, 250, 48, DAILY_DIVE, kSlateMatte, 0},
        {MAIN_PLAYERS, 250, 48, PLAYERS, kSlateMatte, 0},
        {MAIN_HELP, 250, 48, HELP_BUTTON, kSlateMatte, 0},
        {MAIN_HIGHSCORES, 250, 48, HIGHSCORES, kSlateMatte, 0},
        {MAIN_OPTIONS, 250, 48, OPTIONS, kSlateMatte, 0},
        {MAIN_CREDITS, 250, 48, CREDITS, kSlateMatte, 0},
        {MAIN_QUIT, 250, 48, QUIT, kSlateMatte, 0},
        {CREDITS_BACK, 250, 52, BACK, kLightMatte, 0},
        {PLAYERS_RENAME, 200, 40, RENAME, kSlateMatte, 0},
        {PLAYERS_CHOOSE, 200, 40, CHOOSE, kSlateMatte, 0},
        {PLAYERS_DELETE, 200, 40, DELETE, kSlateMatte, 0},
        {PLAYERS_CANCEL, 200, 40, CANCEL, kSlateMatte, 0},
        {NAME_OK, 180, 40, OK, kSlateMatte, 0},
        {NAME_CANCEL, 180, 40, CANCEL, kSlateMatte, 0},
        {OPTIONS_CLOSE, 150, 44, CLOSE, kSlateMatte, 0},
        {QUESTION_YES, 170, 36, YES, kSlateMatte, 0},
        {QUESTION_NO, 170, 36, NO, kSlateMatte, 0},
        {HIGHSCORE_BACK, 130, 44, BACK, kSlateMatte, 0},
        {HIGHSCORE_SUBMIT, 150, 44, SUBMIT, kSlateMatte, 0},
        {HIGHSCORE_ONLINE, 180, 44, SHOW_ONLINE, kSlateMatte, 0},
        {HIGHSCORE_LOCAL, 180, 44, SHOW_LOCAL, kSlateMatte, 0},
        {HIGHSCORE_RESET, 110, 36, RESET, Rgb(30, 100, 126), 0},
        {HIGHSCORE_RETRY, 150, 44, RETRY, kSlateMatte, 0},
        {HIGHSCORE_DAILY, 180, 36, DAILY_DIVE, Rgb(30, 100, 126), 0},
        {HIGHSCORE_BEST, 180, 36, HIGHSCORES, Rgb(30, 100, 126), 0},
        {HELP_NEVER, 260, 50, DONT_SHOW_AGAIN, kSlateMatte, 0},
        {HELP_CONTINUE, 260, 50, CONTINUE, kSlateMatte, 0},
        {HELP_TO_CONTROLS, 150, 36, TO_CONTROLS, Rgb(28, 96, 124), 1},
        {HELP_TO_RULES, 150, 36, TO_RULES, Rgb(28, 96, 124), -1},
        {IN_GAME_HINT, 172, 64, HINT, inGame, 0},
        {IN_GAME_OPTIONS, 172, 64, OPTIONS, inGame, 0},
        {IN_GAME_QUIT, 172, 64, QUIT_ROUND, inGame, 0},
        {RESULT_AGAIN, 156, 44, PLAY_AGAIN, kSlateMatte, 0},
        {RESULT_HIGHSCORES, 156, 44, HIGHSCORES, kSlateMatte, 0},
        {RESULT_MENU, 156, 44, MENU, kSlateMatte, 0},
    };
    for (const LanguageFile& language : languages)
    {
        for (const ButtonStyle& button : buttons)
        {
            const std::string base = language.Caption(button.id);
            const Lettering words(kit, language, base + "_N.png");
            out.AddImage(base + "_N.png", ButtonFace(words, button, ButtonState::Normal), button.matte);
            out.AddImage(base + "_H.png", ButtonFace(words, button, ButtonState::Highlight), button.matte);
            // Only the submit button gets a disabled face.
            if (button.id == HIGHSCORE_SUBMIT)
                out.AddImage(base + "_D.png", ButtonFace(words, button, ButtonState::Disabled), button.matte);
        }
    }
    // The options' value button: the game letters the value on it.
    const ButtonStyle value = {406, 220, 40, 0, kSlateMatte, 0};
    // The value button carries no words, so only the first language's caption names its file.
    // languages must therefore hold at least one language.
    const std::string base = languages.front().Caption(value.id);
    const Lettering none(kit, languages.front(), base + "_N.png");
    out.AddImage(base + "_N.png", ButtonFace(none, value, ButtonState::Normal), value.matte);
    out.AddImage(base + "_H.png", ButtonFace(none, value, ButtonState::Highlight), value.matte);
}

// ==== Toggles, entries and sliders ====
// A player row: a light pearl plate (the name is lettered in black over it),
// warm when chosen, brighter under the pointer.
Image ProfileToggle(bool on, bool highlight)
{
    const int w = 452, h = 28;
    Image image(w, h);
    const Sdf body = RoundedBox(0.5f, 0.5f, w - 0.5f, h - 0.5f, 9);
    Color top = on ? Rgb(255, 222, 150) : Rgb(196, 226, 232);
    Color bottom = on ? Rgb(236, 170, 84) : Rgb(150, 196, 208);
    if (highlight)
    {
        // Highlighting mixes 40% white into the top colour and 30% into the bottom one. An on row
        // and an off row stay distinct when highlighted.
        top = Mix(top, Rgb(255, 255, 255), 0.4f);
        bottom = Mix(bottom, Rgb(255, 255, 255), 0.3f);
    }
    image.Fill(0, 0, w, h, body, [=](float, float y) { return Mix(top, bottom, y / h); });
    image.Fill(0, 0, w, h / 2.0f, Intersect(Grow(body, -2), [=](float, float y) { return y - h * 0.45f; }),
               WithAlpha(Rgb(255, 255, 255), 0.35f));
    const Color edge = highlight ? (on ? Rgb(255, 246, 210) : Rgb(240, 252, 255)) : (on ? Rgb(170, 110, 40) : Rgb(90, 140, 156));
    image.Fill(0, 0, w, h, Subtract(body, Grow(body, -1.8f)), edge);
    if (on)
        DrawMarble(image, 16, h / 2.0f, 8, kPearl, MarbleLook{});
    return image;
}

Image CheckBox(bool on, bool highlight)
{
    const int s = 40;
    Image image(s, s);
    const Sdf box = RoundedBox(1, 1, s - 1, s - 1, 8);
    image.Fill(0, 0, s, s, box, [=](float, float y) { return Mix(Rgb(8, 26, 46), Rgb(20, 56, 84), y / s); });
    // The ring turns amber under the pointer, and the glow just inside it is added only in that
    // state.
    image.Fill(0, 0, s, s, Subtract(box, Grow(box, -2.5f)), highlight ? Palette::kAmber : Rgb(130, 200, 216));
    if (highlight)
        image.Glow(4, 4, s - 4, s - 4, Subtract(Grow(box, -2.5f), Grow(box, -3.5f)), 4, WithAlpha(Palette::kAmber, 0.5f));
    if (on)
    {
        // The tick is two strokes 5.5 wide that meet at (17, 29). Its half-black shadow, offset by
        // (1, 1.5), is drawn first so the tick covers most of it.
        const Sdf tick = Union(Segment(10, 21, 17, 29, 5.5f), Segment(17, 29, 31, 11, 5.5f));
        image.Fill(0, 0, s, s, Offset(tick, 1, 1.5f), WithAlpha(Rgb(0, 0, 0), 0.5f));
        image.Fill(0, 0, s, s, tick, [=](float, float y) { return Mix(Rgb(255, 240, 190), Palette::kAmber, y / s); });
    }
    return image;
}

Image Entry(const Color& edge, float glow)
{
    const int w = 373, h = 28;
    Image image(w, h);
    const Sdf body = RoundedBox(0.5f, 0.5f, w - 0.5f, h - 0.5f, 6);
    image.Fill(0, 0, w, h, body, [=](float, float y) { return Mix(Rgb(4, 14, 30), Rgb(12, 34, 58), y / h); });
    // With glow above 0, an inner glow fades from depth 1.5 to depth 6. Its alpha is glow * (1 -
    // (depth - 1.5) / 4.5), so at depth 3.75 a glow of 0.45 gives 0.225.
    if (glow > 0)
        image.Fill(0, 0, w, h, Subtract(Grow(body, -1.5f), Grow(body, -6)), [=](float x, float y) {
            return WithAlpha(edge, glow * (1 - Clamp01((-body(x, y) - 1.5f) / 4.5f)));
        });
    // The edge is drawn last so that it sits over the inner glow.
    image.Fill(0, 0, w, h, Subtract(body, Grow(body, -1.6f)), edge);
    return image;
}

Image SliderTrack()
{
    const int w = 220, h = 30;
    Image image(w, h);
    const Sdf groove = RoundedBox(4, 11, w - 4, 19, 4);
    // A copy of the groove grown by 1.5 is filled first and shows as the groove's light rim.
    image.Fill(0, 0, w, h, Grow(groove, 1.5f), Rgb(110, 180, 198));
    image.Fill(0, 0, w, h, groove, [=](float x, float) {
        return Mix(Rgb(8, 30, 54), Rgb(40, 140, 170), x / w);
    });
    // Eleven ticks from x 12 to x 208, spaced 19.6 apart. Ticks 0, 5 and 10 are 6 long, and the
    // rest are 3.5.
    for (int i = 0; i <= 10; ++i)
    {
        const float x = 12 + (w - 24) * i / 10.0f;
        const float len = (i % 5 == 0) ? 6.0f : 3.5f;
        image.Fill(0, 0, w, h, Segment(x, 24, x, 24 + len, 1.4f), WithAlpha(Rgb(150, 210, 225), 0.85f));
    }
    return image;
}

Image SliderKnob()
{
    const int w = 24, h = 30;
    Image image(w, h);
    const Sdf body = RoundedBox(1, 1, w - 1, h - 1, 8);
    image.Fill(0, 0, w, h, body, [=](float x, float y) {
        const float t = y / h, side = std::fabs(x - w / 2.0f) / (w / 2.0f);
        // Brightness is scaled by 1.05 at the knob's centre line and falls to 0.80 at its sides,
        // since side 1 gives 1.05 - 0.25.
        return Scale(Mix(Rgb(255, 226, 160), Rgb(214, 132, 40), t), 1.05f - side * side * 0.25f);
    });
    image.Fill(0, 0, w, h, Subtract(body, Grow(body, -1.5f)), Rgb(120, 64, 16));
    // Three grip lines at y 10, 15 and 20.
    for (int i = 0; i < 3; ++i)
        image.Fill(0, 0, w, h, Segment(8, 10 + i * 5.0f, 16, 10 + i * 5.0f, 1.4f), WithAlpha(Rgb(120, 64, 16), 0.7f));
    image.Fill(0, 0, w, h / 2.0f, Ellipse(w / 2.0f, 6, 7, 3), WithAlpha(Rgb(255, 255, 255), 0.6f));
    return image;
}

void Controls(Output& out)
{
    const Color toggleMatte = Rgb(10, 26, 46);
    // In the suffixes, the first letter is n for normal or h for highlight, and the second is o
    // for on or f for off, following the arguments passed. These pictures have no words, so each
    // is added once for all languages.
    out.AddImage("data/gui/tgl_profile_no.png", ProfileToggle(true, false), toggleMatte);
    out.AddImage("data/gui/tgl_profile_ho.png", ProfileToggle(true, true), toggleMatte);
    out.AddImage("data/gui/tgl_profile_nf.png", ProfileToggle(false, false), toggleMatte);
    out.AddImage("data/gui/tgl_profile_hf.png", ProfileToggle(false, true), toggleMatte);
    out.AddImage("data/gui/tgl_check_no.png", CheckBox(true, false), kSlateMatte);
    out.AddImage("data/gui/tgl_check_ho.png", CheckBox(true, true), kSlateMatte);
    out.AddImage("data/gui/tgl_check_nf.png", CheckBox(false, false), kSlateMatte);
    out.AddImage("data/gui/tgl_check_hf.png", CheckBox(false, true), kSlateMatte);
    out.AddImage("data/gui/entry_normal.png", Entry(Rgb(64, 116, 136), 0), kSlateMatte);
    out.AddImage("data/gui/entry_highlight.png", Entry(Rgb(130, 206, 224), 0.25f), kSlateMatte);
    out.AddImage("data/gui/entry_focus.png", Entry(Palette::kAmber, 0.45f), kSlateMatte);
    out.AddImage("data/gui/slider.png", SliderTrack(), kSlateMatte);
    out.AddImage("data/gui/slider_button.png", SliderKnob(), kSlateMatte);
}

// ==== Panels and questions ====
// A dark recess in a panel for rows of text or controls.
void Inset(Image& image, float x0, float y0, float x1, float y1)
{
    const Sdf well = RoundedBox(x0, y0, x1, y1, 8);
    // The well is darkened at 55% alpha, then ringed by a rim 1.2 wide at 45% alpha.
    image.Fill(x0, y0, x1, y1, well, WithAlpha(Rgb(2, 10, 24), 0.55f));
    image.Fill(x0, y0, x1, y1, Subtract(well, Grow(well, -1.2f)), WithAlpha(Rgb(90, 160, 180), 0.45f));
}

// The options panel: a caption on the left of each row, the row's control
// on the right from x 284 (sliders, the full-screen box, value buttons).
void OptionsPanel(Kit& kit, Output& out, const Languages& languages)
{
    using namespace Words;
    const int w = 540, h = 470;
    Image base(w, h);
    DrawSlate(base, 0, 0, w, h, true);
    Inset(base, 24, 66, 516, 392);
    // Faint rules between the rows.
    for (float y : {135.0f, 196.0f, 256.0f, 312.0f})
        base.Fill(40, y - 1, 500, y + 1, Segment(44, y, 496, y, 0.6f), WithAlpha(Rgb(90, 160, 180), 0.35f));
    // Row centres: music, effects, full screen, window size, language.
    const int captions[] = {MUSIC, EFFECTS, FULL_SCREEN, WINDOW_SIZE, LANGUAGE};
    const float centres[] = {100, 164, 226, 282, 338};
    LetterEach(kit, out, languages, PANEL_OPTIONS, base, Rgb(60, 120, 150), [&](const Lettering& words, Image& image) {
        SlateTitle(words, image, 0, 0, w, OPTIONS_TITLE);
        for (int row = 0; row < 5; ++row)
        {
            // Each caption is fitted between sizes 24 and 15 into 226 pixels, so from x 44 it ends
            // before 270, short of the controls at 284. Subtracting half the font height centres
            // it on its row.
            const int size = words.Fit(captions[row], Face::Bold, 24, 15, 226);
            const Font& font = words.FontOf(Face::Bold, size);
            DrawText(image, font, words.Text(captions[row]), 44, centres[row] - font.Height() / 2.0f, Align::Left,
                     LabelStyle());
        }
        // Quiet and loud sit 17 pixels below the music and effects row centres. Quiet starts at
        // the slider's left, x 284, and loud ends at 504.
        for (float y : {117.0f, 181.0f})
        {
            words.Line(image, QUIET, Face::Regular, 15, 11, 284, y, 100, Align::Left, LabelStyle());
            words.Line(image, LOUD, Face::Regular, 15, 11, 504, y, 100, Align::Right, LabelStyle());
        }
    });
}

void Panels(Kit& kit, Output& out, const Languages& languages)
{
    using namespace Words;
    const Color behind = Rgb(60, 120, 150);
    // The players panel keeps a strip under its buttons for the game's
    // messages, (40, 434) to (540, 464).
    Image players(580, 476);
    DrawSlate(players, 0, 0, 580, 476, true);
    Inset(players, 56, 58, 524, 322);
    // The name panel keeps one from (20, 184) to (465, 214).
    Image name(485, 228);
    DrawSlate(name, 0, 0, 485, 228, true);
    // A message panel: the game writes the message in it and puts OK at
    // its foot, so it carries no words of its own.
    Image notice(479, 178);
    DrawSlate(notice, 0, 0, 479, 178, false);
    Inset(notice, 20, 18, 459, 118);
    // The notice has no words, so it is added once rather than once per language.
    out.AddImage("data/gui/panel_notice.png", notice, Rgb(40, 90, 120));
    LetterEach(kit, out, languages, PANEL_PLAYERS, players, behind, [](const Lettering& words, Image& image) {
        SlateTitle(words, image, 0, 0, 580, PLAYERS_TITLE);
    });
    LetterEach(kit, out, languages, PANEL_NAME, name, behind, [](const Lettering& words, Image& image) {
        SlateTitle(words, image, 0, 0, 485, NAME_TITLE);
        words.Line(image, NAME_HINT, Face::Regular, 15, 11, 242, 60, 440, Align::Center, LabelStyle());
    });
}

// A question box: its question in the title band, what it means below.
void Questions(Kit& kit, Output& out, const Languages& languages)
{
    using namespace Words;
    // Each row holds the picture's caption id, its question word and its explaining text.
    const int boxes[][3] = {{QUESTION_DELETE, DELETE_QUESTION, DELETE_TEXT},
                            {QUESTION_BACK_TO_MENU, BACK_QUESTION, BACK_TEXT},
                            {QUESTION_RESET, RESET_QUESTION, RESET_TEXT}};
    // All three boxes are lettered on the same unlettered base.
    Image base(479, 178);
    DrawSlate(base, 0, 0, 479, 178, true);
    for (const auto& box : boxes)
    {
        LetterEach(kit, out, languages, box[0], base, Rgb(40, 90, 120), [&box](const Lettering& words, Image& image) {
            SlateTitle(words, image, 0, 0, 479, box[1]);
            // The buttons start at y 138.
            const int size = words.FitBlock(box[2], Face::Regular, 19, 14, 439, 70);
            // FitBlock fits the text into 439 x 70. Starting at y 62, the block ends by y 132,
            // which is before the buttons at 138. 239.5 is the middle of the 479-wide box.
            words.Block(image, box[2], Face::Regular, size, 239.5f, 62, 439, Align::Center, LabelStyle());
        });
    }
}

// ==== Main menu ====
// The dial of the depth gauge, without its words.
void DepthGauge(Image& image, const Font& numbers, float cx, float cy, float r)
{
    image.Glow(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r), 8, WithAlpha(Rgb(0, 0, 0), 0.5f));
    image.Fill(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r), [=](float x, float y) {
        // The rim's colour follows sin(2a - 0.8), so it has two light and two dark arcs around the
        // dial.
        const float a = std::atan2(y - cy, x - cx);
        return Mix(Rgb(120, 80, 30), Rgb(246, 206, 120), 0.5f + 0.5f * std::sin(a * 2 - 0.8f));
    });
    const float face = r - 9;
    image.Fill(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, face), [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy) / face;
        // The face darkens toward its edge with the square of the distance from the centre.
        return Mix(Rgb(14, 52, 76), Rgb(4, 16, 30), d * d);
    });
    // Ticks from 0 to 100 m over three quarters of a turn.
    for (int i = 0; i <= 20; ++i)
    {
        // The ticks start at 0.75 pi and cover 1.5 pi in 20 steps of 13.5 degrees. Every fifth
        // tick is longer (13 against 7) and thicker, and is labelled i * 5: 0, 25, 50, 75 and 100.
        const float a = kaMath::PI_FLOAT * 0.75f + i * (kaMath::PI_FLOAT * 1.5f / 20);
        const float inner = face - ((i % 5 == 0) ? 13.0f : 7.0f);
        image.Fill(cx - r, cy - r, cx + r, cy + r,
                   Segment(cx + inner * std::cos(a), cy + inner * std::sin(a), cx + (face - 3) * std::cos(a),
                           cy + (face - 3) * std::sin(a), (i % 5 == 0) ? 2.4f : 1.3f),
                   Rgb(200, 236, 244));
        if (i % 5 == 0)
        {
            // The labels sit 25 inside the face's edge and are raised by 7 pixels.
            const float lr = face - 25;
            DrawText(image, numbers, std::to_string(i * 5), cx + lr * std::cos(a), cy + lr * std::sin(a) - 7,
                     Align::Center, LabelStyle());
        }
    }
    // The needle is painted at a fixed 62% of the sweep. It runs from 10 pixels behind the centre
    // to 10 short of the face's edge.
    const float needle = kaMath::PI_FLOAT * 0.75f + kaMath::PI_FLOAT * 1.5f * 0.62f;
    image.Fill(cx - r, cy - r, cx + r, cy + r,
               Segment(cx - 10 * std::cos(needle), cy - 10 * std::sin(needle), cx + (face - 10) * std::cos(needle),
                       cy + (face - 10) * std::sin(needle), 3.2f),
               Palette::kCoral);
    DrawMarble(image, cx, cy, 7, 7, MarbleLook{});
    // Glass over the dial.
    image.Fill(cx - r, cy - r, cx + r, cy, Ellipse(cx - face * 0.3f, cy - face * 0.45f, face * 0.55f, face * 0.28f),
               WithAlpha(Rgb(255, 255, 255), 0.10f));
}

void MainMenu(Kit& kit, Output& out, const Languages& languages)
{
    using namespace Words;
    Image left(293, 394);
    DrawSlate(left, 0, 0, 293, 394, true);
    // Name plate: the player's name is lettered centred at about (140, 98).
    const Sdf plate = RoundedBox(16, 78, 277, 122, 10);
    // The plate's gradient runs over its own 44-pixel height, from y 78 to y 122.
    left.Fill(0, 0, 293, 394, plate, [=](float, float y) { return Mix(Rgb(2, 12, 28), Rgb(10, 34, 58), (y - 78) / 44); });
    left.Fill(0, 0, 293, 394, Subtract(plate, Grow(plate, -2)), Palette::kAmber);
    for (float rx : {24.0f, 269.0f})
        DrawMarble(left, rx, 100, 3.5f, 7, MarbleLook{});
    // face 95 equals the gauge's own face of 104 - 9, so the depth word lands at 95 * 0.36 = 34.2
    // below the centre, inside the dial. The unit goes 15 pixels lower.
    const float cx = 146.5f, cy = 265, face = 95;
    DepthGauge(left, kit.Bold(13), cx, cy, 104);
    LetterEach(kit, out, languages, MAIN_LEFT, left, kLightMatte, [=](const Lettering& words, Image& image) {
        SlateTitle(words, image, 0, 0, 293, DIVER);
        words.Line(image, CHANGE_DIVERS, Face::Regular, 14, 10, cx, 128, 270, Align::Center, LabelStyle());
        words.Line(image, DEPTH, Face::Bold, 13, 9, cx, cy + face * 0.36f, 90, Align::Center, LabelStyle());
        words.Line(image, UNIT_METRE, Face::Bold, 13, 9, cx, cy + face * 0.36f + 15, 40, Align::Center, LabelStyle());
    });

    // The right column carries only the game's name, the same in every
    // language.
    Image right(389, 583);
    DrawSlate(right, 0, 0, 389, 583, false);
    TextStyle logo = TitleStyle();
    logo.outline = Rgb(4, 20, 40);
    logo.outlineWidth = 2;
    logo.glow = WithAlpha(Palette::kAqua, 0.5f);
    logo.glowRadius = 6;
    DrawText(right, kit.Bold(46), "Marblefall", 194.5f, 462, Align::Center, logo);
    // Eight marbles on a shallow arc, with angles from 0.18 pi to 0.82 pi. The first sits near
    // (68, 538), and the rest rise toward the middle and fall again.
    for (int k = 0; k < 8; ++k)
    {
        const float a = kaMath::PI_FLOAT * (0.18f + 0.64f * k / 7.0f);
        DrawMarble(right, 194.5f - 150 * std::cos(a), 522 + 30 * std::sin(a), 15, k, MarbleLook{});
    }
    out.AddImage("data/gui/main_right.png", right, kLightMatte);
}

// ==== Highscores and credits ====
// The table's rows start at y 99 within it, one font height of "TEST" at 20
// plus 1 apart. The heading keeps its right end free from x 404 to 604 for
// the game's "Local table" or "Online table", and the strip from (70, 380)
// to (618, 399) under the statistics for its messages.
void Highscores(Kit& kit, Output& out, const Languages& languages)
{
    using namespace Words;
    Image base(688, 520);
    DrawSlate(base, 0, 0, 688, 520, true);
    const int h = kit.Bold(20).Height();
    // Rows are one pixel further apart than the font is tall. A height of 20 gives a pitch of 21,
    // and the well then ends at 102 + 210 = 312.
    const int pitch = h + 1;
    Inset(base, 70, 62, 618, 102 + 10 * pitch);
    for (int k = 0; k < 10; ++k)
    {
        const float y0 = 99.0f + k * pitch;
        const Color band = k < 3 ? WithAlpha(Palette::kAmber, 0.34f - k * 0.07f) : WithAlpha(Rgb(120, 190, 210), 0.10f);
        // Rows 0 to 2 get amber bands fading through 0.34, 0.27 and 0.20. After them only the even
        // rows 4, 6 and 8 get a faint band.
        if (k % 2 == 0 || k < 3)
            base.Fill(80, y0, 608, y0 + h, RoundedBox(80, y0, 608, y0 + h, 4), band);
    }
    Inset(base, 90, 322, 598, 378);
    LetterEach(kit, out, languages, HIGHSCORE_TABLE, base, kLightMatte, [](const Lettering& words, Image& image) {
        SlateTitle(words, image, 0, 0, 688, HIGHSCORES_TITLE);
        // The heading starts at x 84 and may take 316 pixels, so it ends at 400, before the free
        // stretch from 404.
        words.Line(image, HIGHSCORES_HEADING, Face::Bold, 15, 11, 84, 70, 316, Align::Left, LabelStyle());
    });
}

void CreditsHeader(Kit& kit, Output& out, const Languages& languages)
{
    Image base(467, 126);
    const Sdf plaque = RoundedBox(4, 8, 463, 118, 24);
    base.Glow(4, 8, 463, 118, plaque, 4, WithAlpha(Palette::kAbyss, 0.5f));
    base.Fill(0, 0, 467, 126, plaque, [](float, float y) { return Mix(Rgb(26, 96, 128), Rgb(10, 40, 72), y / 126); });
    base.Fill(0, 0, 467, 126, Subtract(plaque, Grow(plaque, -3)), Palette::kAmber);
    for (int k = 0; k < 3; ++k)
    {
        // The marbles zigzag: x 46, 70 and 94 at y 75, 49 and 75, mirrored from x 421. The
        // right-hand marbles take 7 - k where the left take k.
        DrawMarble(base, 46.0f + k * 24, 63 + (k % 2 ? -14.0f : 12.0f), 13, k, MarbleLook{});
        DrawMarble(base, 421.0f - k * 24, 63 + (k % 2 ? -14.0f : 12.0f), 13, 7 - k, MarbleLook{});
    }
    TextStyle style = TitleStyle();
    style.glow = WithAlpha(Palette::kAqua, 0.6f);
    style.glowRadius = 5;
    LetterEach(kit, out, languages, Words::CREDITS_HEADER, base, kLightMatte,
               [&style](const Lettering& words, Image& image) {
                   // The title is fitted between sizes 54 and 30 into 270 pixels and centred at
                   // 233.5, the middle of the 467-wide plaque.
                   words.Line(image, Words::CREDITS_TITLE, Face::Bold, 54, 30, 233.5f, 22, 270, Align::Center, style);
               });
}

// ==== End of a round ====
// The end of a round: six captions with room on their right for the
// values, which the game letters right-aligned to x 476 in the rows
// (304, 74 + 40 k, 172, 32); the New record badge goes under them.
void ResultPanel(Kit& kit, Output& out, const Languages& languages)
{
    using namespace Words;
    const int w = 520, h = 440;
    Image base(w, h);
    DrawSlate(base, 0, 0, w, h, true);
    Inset(base, 24, 64, 496, 316);
    for (int k = 1; k < 6; ++k)
    {
        // The rules fall 4 pixels above the tops of rows 1 to 5, at y 110, 150, 190, 230 and 270.
        // No rule is drawn above the first row.
        const float y = 74.0f + 40 * k - 4;
        base.Fill(40, y - 1, 480, y + 1, Segment(44, y, 476, y, 0.6f), WithAlpha(Rgb(90, 160, 180), 0.35f));
    }
    Image badge(200, 40);
    const Sdf ribbon = RoundedBox(1, 1, 199, 39, 19);
    badge.Fill(0, 0, 200, 40, ribbon,
               [](float, float y) { return Mix(Rgb(255, 214, 120), Rgb(214, 128, 36), y / 40); });
    badge.Fill(0, 0, 200, 20, Intersect(Grow(ribbon, -2), [](float, float y) { return y - 17; }),
               WithAlpha(Rgb(255, 255, 255), 0.35f));
    badge.Fill(0, 0, 200, 40, Subtract(ribbon, Grow(ribbon, -1.8f)), Rgb(120, 60, 10));
    // Two stars, at x 20 and x 180, frame the badge's word.
    for (float x : {20.0f, 180.0f})
        badge.Fill(x - 8, 12, x + 8, 28, Star(x, 20, 7, 3, 5, 0), Rgb(255, 250, 220));
    TextStyle record;
    record.fill = Rgb(60, 24, 0);
    record.shadow = WithAlpha(Rgb(255, 240, 200), 0.8f);
    record.shadowX = 0;
    record.shadowY = 1;
    LetterEach(kit, out, languages, RESULT_PANEL, base, Rgb(60, 120, 150), [](const Lettering& words, Image& image) {
        SlateTitle(words, image, 0, 0, 520, ROUND_OVER);
        for (int k = 0; k < 6; ++k)
        {
            // The six result captions use consecutive word ids from FIRST_RESULT. Each is fitted
            // between sizes 22 and 14 into 256 pixels, so from x 44 it ends by 300, before the
            // values at 304. Subtracting half the font height from y 74 + 40k + 16 centres it in
            // its 32-pixel row.
            const int size = words.Fit(FIRST_RESULT + k, Face::Bold, 22, 14, 256);
            const Font& font = words.FontOf(Face::Bold, size);
            DrawText(image, font, words.Text(FIRST_RESULT + k), 44, 74.0f + 40 * k + 16 - font.Height() / 2.0f,
                     Align::Left, LabelStyle());
        }
    });
    LetterEach(kit, out, languages, RESULT_RECORD, badge, kSlateMatte, [&record](const Lettering& words, Image& image) {
        // The record word is centred at x 100, the middle of the 200-wide badge, in at most 136
        // pixels between the two stars.
        words.Line(image, NEW_RECORD, Face::Bold, 20, 12, 100, 9, 136, Align::Center, record);
    });
}
}

// Runs each section once with the same kit, output and languages. The sections share nothing else,
// and each adds its own pictures to out.
void PaintGui(Kit& kit, Output& out, const Languages& languages)
{
    Buttons(kit, out, languages);
    Controls(out);
    OptionsPanel(kit, out, languages);
    Panels(kit, out, languages);
    Questions(kit, out, languages);
    MainMenu(kit, out, languages);
    Highscores(kit, out, languages);
    CreditsHeader(kit, out, languages);
    ResultPanel(kit, out, languages);
}
