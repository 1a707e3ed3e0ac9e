#include "Generator.h"
#include "Marble.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
// What panels, the menu column and the in-game column look like behind a
// button's rounded corners.
const Color kSlateMatte = Rgb(14, 34, 56);
const Color kLightMatte = Rgb(140, 204, 216);

struct ButtonStyle
{
    const char* base;
    int width, height;
    const char* text;
    Color matte;
};

// A rounded glass plate with its text; the highlight face is brighter and
// ringed with a warm glow.
Image ButtonFace(Kit& kit, const ButtonStyle& button, bool highlight)
{
    const float w = static_cast<float>(button.width), h = static_cast<float>(button.height);
    Image image(button.width, button.height);
    const float radius = std::min(h * 0.38f, 18.0f);
    const Sdf body = RoundedBox(0.5f, 0.5f, w - 0.5f, h - 0.5f, radius);
    const Color top = highlight ? Rgb(86, 192, 214) : Rgb(46, 128, 158);
    const Color bottom = highlight ? Rgb(22, 92, 138) : Rgb(12, 52, 92);
    image.Fill(0, 0, w, h, body, [=](float, float y) {
        const float t = y / h;
        Color c = Mix(top, bottom, t);
        // Light caught in the bottom of the glass.
        return Mix(c, highlight ? Rgb(150, 230, 240) : Rgb(60, 150, 180), SmoothStep(0.7f, 1.0f, t) * 0.5f);
    });
    // Gloss over the upper half.
    image.Fill(0, 0, w, h / 2, Intersect(Grow(body, -3), [=](float, float y) { return y - h * 0.48f; }),
               [=](float, float y) { return WithAlpha(Rgb(255, 255, 255), 0.30f * (1 - y / (h * 0.5f)) + 0.06f); });
    const Color edge = highlight ? Palette::kAmber : Rgb(150, 214, 228);
    image.Fill(0, 0, w, h, Subtract(body, Grow(body, -2.2f)), WithAlpha(edge, 0.95f));
    if (highlight)
        image.Fill(0, 0, w, h, Subtract(Grow(body, -2.2f), Grow(body, -6)), [=](float x, float y) {
            const float d = -body(x, y);
            return WithAlpha(Palette::kAmber, 0.45f * (1 - Clamp01((d - 2.2f) / 4)));
        });

    const int size = std::min(static_cast<int>(h * 0.46f), 26);
    const Font& font = kit.Bold(size);
    TextStyle style;
    style.fill = highlight ? Rgb(255, 250, 232) : Palette::kFoam;
    style.fillBottom = highlight ? Rgb(255, 220, 150) : Rgb(190, 232, 240);
    style.gradient = true;
    style.shadow = WithAlpha(Rgb(2, 16, 34), 0.85f);
    style.shadowX = 1;
    style.shadowY = 2;
    if (highlight)
    {
        style.glow = WithAlpha(Palette::kAmber, 0.55f);
        style.glowRadius = 3;
    }
    int textHeight = 0, textWidth = 0;
    TTF_SizeText(font.Handle(), button.text, &textWidth, &textHeight);
    DrawText(image, font, button.text, w / 2, (h - textHeight) / 2 - 1, Align::Center, style);
    return image;
}

void Buttons(Kit& kit, Output& out)
{
    const Color inGame = Rgb(12, 30, 52);
    const ButtonStyle buttons[] = {
        {"btn_play", 250, 52, "Play", kSlateMatte},
        {"btn_profiles", 250, 52, "Players", kSlateMatte},
        {"btn_help", 250, 52, "Help", kSlateMatte},
        {"btn_highscore", 250, 52, "Highscores", kSlateMatte},
        {"btn_options", 250, 52, "Options", kSlateMatte},
        {"btn_credits", 250, 52, "Credits", kSlateMatte},
        {"btn_quit", 250, 52, "Quit", kSlateMatte},
        {"btn_credits_back", 250, 52, "Back", kLightMatte},
        {"btn_rename", 200, 40, "Rename", kSlateMatte},
        {"btn_choose", 200, 40, "Choose", kSlateMatte},
        {"btn_delete", 200, 40, "Delete", kSlateMatte},
        {"btn_prof_cancel", 200, 40, "Cancel", kSlateMatte},
        {"btn_name_ok", 180, 40, "OK", kSlateMatte},
        {"btn_name_cancel", 180, 40, "Cancel", kSlateMatte},
        {"btn_opt_close", 150, 44, "Close", kSlateMatte},
        {"btn_yes", 170, 36, "Yes", kSlateMatte},
        {"btn_no", 170, 36, "No", kSlateMatte},
        {"btn_hs_back", 130, 44, "Back", kSlateMatte},
        {"btn_submit", 150, 44, "Submit", kSlateMatte},
        {"btn_online", 180, 44, "Show online", kSlateMatte},
        {"btn_local", 180, 44, "Show local", kSlateMatte},
        {"btn_reset", 110, 36, "Reset", Rgb(30, 100, 126)},
        {"btn_help_never", 260, 50, "Don't show again", kSlateMatte},
        {"btn_help_continue", 260, 50, "Continue", kSlateMatte},
        {"btn_hint", 172, 64, "Hint", inGame},
        {"btn_ig_options", 172, 64, "Options", inGame},
        {"btn_ig_quit", 172, 64, "Quit round", inGame},
    };
    for (const ButtonStyle& button : buttons)
    {
        const std::string base = std::string("data/gui/") + button.base;
        out.AddImage(base + "_N.png", ButtonFace(kit, button, false), button.matte);
        out.AddImage(base + "_H.png", ButtonFace(kit, button, true), button.matte);
    }
}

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
    image.Fill(0, 0, s, s, Subtract(box, Grow(box, -2.5f)), highlight ? Palette::kAmber : Rgb(130, 200, 216));
    if (highlight)
        image.Glow(4, 4, s - 4, s - 4, Subtract(Grow(box, -2.5f), Grow(box, -3.5f)), 4, WithAlpha(Palette::kAmber, 0.5f));
    if (on)
    {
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
    if (glow > 0)
        image.Fill(0, 0, w, h, Subtract(Grow(body, -1.5f), Grow(body, -6)), [=](float x, float y) {
            return WithAlpha(edge, glow * (1 - Clamp01((-body(x, y) - 1.5f) / 4.5f)));
        });
    image.Fill(0, 0, w, h, Subtract(body, Grow(body, -1.6f)), edge);
    return image;
}

Image SliderTrack()
{
    const int w = 220, h = 30;
    Image image(w, h);
    const Sdf groove = RoundedBox(4, 11, w - 4, 19, 4);
    image.Fill(0, 0, w, h, Grow(groove, 1.5f), Rgb(110, 180, 198));
    image.Fill(0, 0, w, h, groove, [=](float x, float) {
        return Mix(Rgb(8, 30, 54), Rgb(40, 140, 170), x / w);
    });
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
        return Scale(Mix(Rgb(255, 226, 160), Rgb(214, 132, 40), t), 1.05f - side * side * 0.25f);
    });
    image.Fill(0, 0, w, h, Subtract(body, Grow(body, -1.5f)), Rgb(120, 64, 16));
    for (int i = 0; i < 3; ++i)
        image.Fill(0, 0, w, h, Segment(8, 10 + i * 5.0f, 16, 10 + i * 5.0f, 1.4f), WithAlpha(Rgb(120, 64, 16), 0.7f));
    image.Fill(0, 0, w, h / 2.0f, Ellipse(w / 2.0f, 6, 7, 3), WithAlpha(Rgb(255, 255, 255), 0.6f));
    return image;
}

void Controls(Output& out)
{
    const Color toggleMatte = Rgb(10, 26, 46);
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

// A dark recess in a panel for rows of text or controls.
void Inset(Image& image, float x0, float y0, float x1, float y1)
{
    const Sdf well = RoundedBox(x0, y0, x1, y1, 8);
    image.Fill(x0, y0, x1, y1, well, WithAlpha(Rgb(2, 10, 24), 0.55f));
    image.Fill(x0, y0, x1, y1, Subtract(well, Grow(well, -1.2f)), WithAlpha(Rgb(90, 160, 180), 0.45f));
}

void Panels(Kit& kit, Output& out)
{
    const Color behind = Rgb(60, 120, 150);
    {
        Image image(520, 450);
        DrawSlate(kit, image, 0, 0, 520, 450, "Options");
        Inset(image, 24, 84, 496, 330);
        const TextStyle label = LabelStyle();
        DrawText(image, kit.Bold(24), "Music", 44, 108, Align::Left, label);
        DrawText(image, kit.Bold(24), "Effects", 44, 193, Align::Left, label);
        DrawText(image, kit.Bold(24), "Full screen", 44, 272, Align::Left, label);
        DrawText(image, kit.Regular(15), "quiet", 282, 140, Align::Left, LabelStyle());
        DrawText(image, kit.Regular(15), "loud", 502, 140, Align::Right, LabelStyle());
        DrawText(image, kit.Regular(15), "quiet", 282, 225, Align::Left, LabelStyle());
        DrawText(image, kit.Regular(15), "loud", 502, 225, Align::Right, LabelStyle());
        out.AddImage("data/gui/panel_options.png", image, behind);
    }
    {
        Image image(580, 440);
        DrawSlate(kit, image, 0, 0, 580, 440, "Players");
        Inset(image, 56, 58, 524, 322);
        out.AddImage("data/gui/panel_profiles.png", image, behind);
    }
    {
        Image image(485, 195);
        DrawSlate(kit, image, 0, 0, 485, 195, "Enter your name");
        DrawText(image, kit.Regular(15), "Up to 14 letters", 242, 60, Align::Center, LabelStyle());
        out.AddImage("data/gui/panel_name.png", image, behind);
    }
}

void Question(Kit& kit, Output& out, const char* name, const char* title, const char* line1, const char* line2)
{
    Image image(479, 178);
    DrawSlate(kit, image, 0, 0, 479, 178, title);
    TextStyle body = LabelStyle();
    DrawText(image, kit.Regular(19), line1, 239.5f, 66, Align::Center, body);
    DrawText(image, kit.Regular(19), line2, 239.5f, 92, Align::Center, body);
    out.AddImage(std::string("data/gui/") + name, image, Rgb(40, 90, 120));
}

void DepthGauge(Kit& kit, Image& image, float cx, float cy, float r)
{
    image.Glow(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r), 8, WithAlpha(Rgb(0, 0, 0), 0.5f));
    image.Fill(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, r), [=](float x, float y) {
        const float a = std::atan2(y - cy, x - cx);
        return Mix(Rgb(120, 80, 30), Rgb(246, 206, 120), 0.5f + 0.5f * std::sin(a * 2 - 0.8f));
    });
    const float face = r - 9;
    image.Fill(cx - r, cy - r, cx + r, cy + r, Circle(cx, cy, face), [=](float x, float y) {
        const float d = std::hypot(x - cx, y - cy) / face;
        return Mix(Rgb(14, 52, 76), Rgb(4, 16, 30), d * d);
    });
    // Ticks from 0 to 100 m over three quarters of a turn.
    for (int i = 0; i <= 20; ++i)
    {
        const float a = kaMath::PI_FLOAT * 0.75f + i * (kaMath::PI_FLOAT * 1.5f / 20);
        const float inner = face - ((i % 5 == 0) ? 13.0f : 7.0f);
        image.Fill(cx - r, cy - r, cx + r, cy + r,
                   Segment(cx + inner * std::cos(a), cy + inner * std::sin(a), cx + (face - 3) * std::cos(a),
                           cy + (face - 3) * std::sin(a), (i % 5 == 0) ? 2.4f : 1.3f),
                   Rgb(200, 236, 244));
        if (i % 5 == 0)
        {
            const std::string label = std::to_string(i * 5);
            const float lr = face - 25;
            DrawText(image, kit.Bold(13), label, cx + lr * std::cos(a), cy + lr * std::sin(a) - 7, Align::Center,
                     LabelStyle());
        }
    }
    DrawText(image, kit.Bold(13), "DEPTH  m", cx, cy + face * 0.45f, Align::Center, LabelStyle());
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

void MainMenu(Kit& kit, Output& out)
{
    {
        Image image(293, 394);
        DrawSlate(kit, image, 0, 0, 293, 394, "Diver");
        // Name plate: the player's name is lettered centred at about (140, 98).
        const Sdf plate = RoundedBox(16, 78, 277, 122, 10);
        image.Fill(0, 0, 293, 394, plate, [=](float, float y) { return Mix(Rgb(2, 12, 28), Rgb(10, 34, 58), (y - 78) / 44); });
        image.Fill(0, 0, 293, 394, Subtract(plate, Grow(plate, -2)), Palette::kAmber);
        for (float rx : {24.0f, 269.0f})
            DrawMarble(image, rx, 100, 3.5f, 7, MarbleLook{});
        DrawText(image, kit.Regular(14), "Change divers under Players", 146.5f, 128, Align::Center, LabelStyle());
        DepthGauge(kit, image, 146.5f, 265, 104);
        out.AddImage("data/gui/main_left.png", image, kLightMatte);
    }
    {
        Image image(389, 583);
        DrawSlate(kit, image, 0, 0, 389, 583, "");
        // The logo under the seven buttons.
        TextStyle logo = TitleStyle();
        logo.outline = Rgb(4, 20, 40);
        logo.outlineWidth = 2;
        logo.glow = WithAlpha(Palette::kAqua, 0.5f);
        logo.glowRadius = 6;
        DrawText(image, kit.Bold(46), "Marblefall", 194.5f, 462, Align::Center, logo);
        for (int k = 0; k < 8; ++k)
        {
            const float a = kaMath::PI_FLOAT * (0.18f + 0.64f * k / 7.0f);
            DrawMarble(image, 194.5f - 150 * std::cos(a), 522 + 30 * std::sin(a), 15, k, MarbleLook{});
        }
        out.AddImage("data/gui/main_right.png", image, kLightMatte);
    }
}

void Highscores(Kit& kit, Output& out)
{
    Image image(688, 520);
    DrawSlate(kit, image, 0, 0, 688, 520, "Highscores");
    int w = 0, h = 0;
    TTF_SizeText(kit.Bold(20).Handle(), "TEST", &w, &h);
    const int pitch = h + 1;
    Inset(image, 70, 62, 618, 102 + 10 * pitch);
    DrawText(image, kit.Bold(15), "The ten deepest dives", 344, 70, Align::Center, LabelStyle());
    // Bands under the ten rows, which start at y 99 within the table.
    for (int k = 0; k < 10; ++k)
    {
        const float y0 = 99.0f + k * pitch;
        const Color band = k < 3 ? WithAlpha(Palette::kAmber, 0.34f - k * 0.07f) : WithAlpha(Rgb(120, 190, 210), 0.10f);
        if (k % 2 == 0 || k < 3)
            image.Fill(80, y0, 608, y0 + h, RoundedBox(80, y0, 608, y0 + h, 4), band);
    }
    Inset(image, 90, 322, 598, 378);
    out.AddImage("data/gui/hiscore_table.png", image, kLightMatte);
}

void CreditsHeader(Kit& kit, Output& out)
{
    Image image(467, 126);
    const Sdf plaque = RoundedBox(4, 8, 463, 118, 24);
    image.Glow(4, 8, 463, 118, plaque, 4, WithAlpha(Palette::kAbyss, 0.5f));
    image.Fill(0, 0, 467, 126, plaque, [](float, float y) { return Mix(Rgb(26, 96, 128), Rgb(10, 40, 72), y / 126); });
    image.Fill(0, 0, 467, 126, Subtract(plaque, Grow(plaque, -3)), Palette::kAmber);
    TextStyle style = TitleStyle();
    style.glow = WithAlpha(Palette::kAqua, 0.6f);
    style.glowRadius = 5;
    DrawText(image, kit.Bold(54), "Credits", 233.5f, 22, Align::Center, style);
    for (int k = 0; k < 3; ++k)
    {
        DrawMarble(image, 46.0f + k * 24, 63 + (k % 2 ? -14.0f : 12.0f), 13, k, MarbleLook{});
        DrawMarble(image, 421.0f - k * 24, 63 + (k % 2 ? -14.0f : 12.0f), 13, 7 - k, MarbleLook{});
    }
    out.AddImage("data/gui/credits_header.png", image, kLightMatte);
}
}

void PaintGui(Kit& kit, Output& out)
{
    Buttons(kit, out);
    Controls(out);
    Panels(kit, out);
    Question(kit, out, "q_delete.png", "Delete this player?", "All scores and the log of this", "player will be lost.");
    Question(kit, out, "q_backtomenu.png", "Back To Menu?", "The current dive ends here", "and its score is kept.");
    Question(kit, out, "q_reset.png", "Reset the table?", "All ten local highscores", "will be cleared.");
    MainMenu(kit, out);
    Highscores(kit, out);
    CreditsHeader(kit, out);
}
