/*
 * Paints every animated sprite strip listed in a table. For each entry it reads the sprite's .anm
 * description from the data folder and parses it. It then paints each frame separately with the
 * entry's painter and places the frames side by side in one strip. Description and image both go
 * to Output. Sprites without words are painted once with the first language. A sprite with a word
 * id is painted once per language: that language's caption names its files, and the description is
 * copied with its bitmap line renamed. Painters receive a Frame holding the cell, its left edge,
 * the frame number and the description; Place turns the number into an animation and a phase.
 */
#include "Generator.h"
#include "Marble.h"
#include "SpriteDescription.h"
#include "Words.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

// Sections:
//   Marbles and what goes over them
//   The HUD
//   Messages over the board
//   The figures on the line
//   The sprite table

namespace
{
// Passed to AddImage with each image: kBoardMatte for sprites drawn over the board, kColumnMatte
// for those in the left column.
const Color kBoardMatte = Rgb(16, 44, 74);
const Color kColumnMatte = Rgb(10, 28, 48);

// PaintStrip gives each frame its own cell, so x0 is 0 there; painters still offset every shape by
// it.
struct Frame
{
    Image& image;
    float x0; // left edge of the frame in the strip
    // Counted across the whole strip, not within one animation.
    int index; // absolute frame number
    const SpriteDescription& d;
};

using Painter = std::function<void(const Lettering&, Frame&)>;

// The animation a frame belongs to and its place within it (0 to 1).
void Place(const Frame& f, int& animation, float& phase)
{
    for (size_t i = 0; i < f.d.animations.size(); ++i)
    {
        const auto& a = f.d.animations[i];
        // The first animation whose range [start, start + frames) holds the index wins. For start
        // 8, 8 frames and index 12, the phase is 4 / 8 = 0.5.
        if (f.index >= a.start && f.index < a.start + a.frames)
        {
            animation = static_cast<int>(i);
            phase = static_cast<float>(f.index - a.start) / a.frames;
            return;
        }
    }
    // An index outside every animation counts as the start of the first.
    animation = 0;
    phase = 0;
}

// ==== Marbles and what goes over them ====
Painter MarblePainter(int kind)
{
    return [kind](const Lettering&, Frame& f) {
        int animation = 0;
        float phase = 0;
        Place(f, animation, phase);
        const float wave = std::sin(phase * 2 * kaMath::PI_FLOAT);
        MarbleLook look;
        float radius = 26;
        // Animation 0 is the idle loop, 1 the selected pulse, and any later one the flight.
        if (animation == 0)
        {
            // Idle: a glint sweeps across now and then.
            look.glint = phase < 0.6f ? phase / 0.6f : -1.0f;
            // The idle glint sweeps from 0 to 1 over the first 60 % of the loop and is -1 for the
            // rest; only the joker turns.
            look.brightness = 1.0f + 0.03f * wave;
            look.spin = kind == kJoker ? phase * 2 * kaMath::PI_FLOAT : 0.0f;
        }
        else if (animation == 1)
        {
            // Selected: a brighter pulse with a glow.
            look.brightness = 1.14f + 0.12f * wave;
            look.aura = 0.45f + 0.3f * wave;
            // The selected radius swings between 25.5 and 27.5 px with the wave.
            radius = 26.5f + wave;
            look.spin = kind == kJoker ? phase * 2 * kaMath::PI_FLOAT : 0.0f;
        }
        else
        {
            // Flying: tumbling and glowing.
            look.spin = phase * 2 * kaMath::PI_FLOAT;
            look.aura = 0.75f;
            look.brightness = 1.18f;
            look.shadow = false;
            // In flight the radius only grows, from 24 to 25.5 px, and it does so twice per loop
            // because |sin| repeats each half.
            radius = 24 + 1.5f * std::fabs(wave);
        }
        DrawMarble(f.image, f.x0 + 32, 31, radius, kind, look);
    };
}

void Selection(const Lettering&, Frame& f)
{
    // Here, in HintGlow and in BombRing, the phase runs over the whole strip rather than one
    // animation, so one loop spans every frame.
    const float phase = static_cast<float>(f.index) / f.d.TotalFrames();
    const float pulse = 0.5f + 0.5f * std::sin(phase * 2 * kaMath::PI_FLOAT);
    const float cx = f.x0 + 32, cy = 32;
    // The rim shifts from foam to amber as the pulse rises.
    const Color rim = Mix(Palette::kFoam, Palette::kAmber, pulse);
    f.image.Glow(cx - 30, cy - 30, cx + 30, cy + 30, Ring(cx, cy, 29, 2), 2.5f, WithAlpha(rim, 0.8f));
    f.image.Fill(cx - 32, cy - 32, cx + 32, cy + 32, Ring(cx, cy, 29, 3.2f), rim);
    // Corner brackets around the cell.
    for (int k = 0; k < 4; ++k)
    {
        // k picks a corner: k % 2 gives the side in x and k / 2 the side in y. Each bracket sits
        // 30 px out, and its two 8 px arms point back toward the centre.
        const float sx = (k % 2) ? 1.0f : -1.0f, sy = (k / 2) ? 1.0f : -1.0f;
        const float x = cx + sx * 30, y = cy + sy * 30;
        f.image.Fill(x - 10, y - 10, x + 10, y + 10,
                     Union(Segment(x, y, x - sx * 8, y, 3), Segment(x, y, x, y - sy * 8, 3)), Rgb(255, 252, 236));
    }
}

void HintGlow(const Lettering&, Frame& f)
{
    const float phase = static_cast<float>(f.index) / f.d.TotalFrames();
    const float pulse = 0.5f + 0.5f * std::sin(phase * 2 * kaMath::PI_FLOAT);
    const float cx = f.x0 + 32, cy = 32;
    // The ring's radius breathes between 27.5 and 30 px.
    const float r = 27.5f + 2.5f * pulse;
    f.image.Glow(cx - r, cy - r, cx + r, cy + r, Ring(cx, cy, r, 1.5f), 3 + 2 * pulse,
                 WithAlpha(Palette::kAmber, 0.6f + 0.3f * pulse));
    f.image.Fill(cx - 32, cy - 32, cx + 32, cy + 32, Ring(cx, cy, r, 2.4f), Mix(Palette::kAmber, Rgb(255, 250, 220), pulse));
    for (int k = 0; k < 3; ++k)
    {
        // Three stars, 120 degrees apart, make one full turn per strip at radius 29.
        const float a = phase * 2 * kaMath::PI_FLOAT + k * 2 * kaMath::PI_FLOAT / 3;
        const float sx = cx + 29 * std::cos(a), sy = cy + 29 * std::sin(a);
        f.image.Fill(sx - 6, sy - 6, sx + 6, sy + 6, Star(sx, sy, 5.5f, 1.8f, 4, a), Rgb(255, 255, 240));
    }
}

void BombRing(const Lettering&, Frame& f)
{
    const float phase = static_cast<float>(f.index) / f.d.TotalFrames();
    const float pulse = 0.5f + 0.5f * std::sin(phase * 2 * kaMath::PI_FLOAT);
    const float cx = f.x0 + 32, cy = 32;
    f.image.Glow(cx - 30, cy - 30, cx + 30, cy + 30, Ring(cx, cy, 28.5f, 4), 2 + 2 * pulse,
                 WithAlpha(Palette::kCoral, 0.5f + 0.4f * pulse));
    f.image.Fill(cx - 32, cy - 32, cx + 32, cy + 32, Ring(cx, cy, 28.5f, 5.5f), Rgb(44, 30, 30));
    // Glowing fuse marks running round the ring.
    for (int k = 0; k < 8; ++k)
    {
        // Eight marks 45 degrees apart turn a quarter turn over the strip, which is two mark
        // spacings. The pattern a strip's length on matches the start, so the loop repeats with no
        // jump.
        const float a = k * kaMath::PI_FLOAT / 4 + phase * kaMath::PI_FLOAT / 2;
        const Sdf dash = Intersect(Ring(cx, cy, 28.5f, 3.2f), [=](float x, float y) {
            // The angle from the mark's centre is folded into -pi to pi, reduced by 0.2 rad and
            // scaled by the radius to approximate pixels along the ring. Each mark therefore
            // covers 0.4 rad, about 11.4 px of arc.
            float d = std::atan2(y - cy, x - cx) - a;
            d = std::remainder(d, 2 * kaMath::PI_FLOAT);
            return (std::fabs(d) - 0.2f) * 28.5f;
        });
        f.image.Fill(cx - 32, cy - 32, cx + 32, cy + 32, dash, Mix(Palette::kCoral, Rgb(255, 230, 120), pulse));
    }
    // A little black bomb clinging to the ring, its fuse sparking.
    const float bx = cx + 18, by = cy - 17;
    f.image.Fill(bx - 9, by - 9, bx + 9, by + 9, Circle(bx, by, 8.5f), Rgb(20, 16, 16));
    f.image.Fill(bx - 8, by - 8, bx + 8, by + 8, Circle(bx, by, 7.5f), [=](float x, float y) {
        // The highlight centre sits 3 px up and left of the bomb's centre, and the shading darkens
        // over 10 px from it.
        const float d = std::hypot(x - bx + 3, y - by + 3) / 10;
        return Mix(Rgb(110, 110, 120), Rgb(24, 22, 26), Clamp01(d));
    });
    f.image.Fill(bx + 2, by - 12, bx + 12, by - 2, Segment(bx + 4, by - 5, bx + 8, by - 9, 2.2f), Rgb(150, 110, 60));
    f.image.Glow(bx + 7, by - 11, bx + 10, by - 8, Circle(bx + 9, by - 10, 1.5f), 3 + 2 * pulse,
                 WithAlpha(Rgb(255, 210, 90), 0.9f));
    f.image.Fill(bx + 3, by - 16, bx + 15, by - 4, Star(bx + 9, by - 10, 3 + 1.5f * pulse, 1.2f, 5, phase * 4),
                 Rgb(255, 250, 200));
    // The burning spark of the fuse.
    const float a = -kaMath::PI_FLOAT / 4 + phase * 2 * kaMath::PI_FLOAT;
    const float sx = cx + 28.5f * std::cos(a), sy = cy + 28.5f * std::sin(a);
    f.image.Glow(sx - 3, sy - 3, sx + 3, sy + 3, Circle(sx, sy, 2), 4, WithAlpha(Rgb(255, 220, 120), 0.9f));
    f.image.Fill(sx - 7, sy - 7, sx + 7, sy + 7, Star(sx, sy, 6.5f, 2.2f, 6, phase * 3), Rgb(255, 250, 210));
}

// ==== The HUD ====
void Cursor(const Lettering&, Frame& f)
{
    // A foam rounded box fills the whole frame.
    f.image.Fill(f.x0, 0, f.x0 + f.d.width, static_cast<float>(f.d.height),
                 RoundedBox(f.x0 + 0.5f, 0.5f, f.x0 + f.d.width - 0.5f, f.d.height - 0.5f, 1), Palette::kFoam);
}

void Bar(const Lettering&, Frame& f)
{
    const float w = static_cast<float>(f.d.width), h = static_cast<float>(f.d.height);
    const Sdf body = RoundedBox(f.x0 + 0.5f, 0.5f, f.x0 + w - 0.5f, h - 0.5f, h / 2 - 1);
    f.image.Fill(f.x0, 0, f.x0 + w, h, body, [=](float x, float) {
        // The fill blends left to right across the full width.
        return Mix(Rgb(30, 150, 176), Rgb(170, 240, 246), (x - f.x0) / w);
    });
    // The sheen covers only the part of the body, inset by 2 px, that lies above 45 % of the
    // height.
    f.image.Fill(f.x0, 0, f.x0 + w, h / 2, Intersect(Grow(body, -2), [=](float, float y) { return y - h * 0.45f; }),
                 WithAlpha(Rgb(255, 255, 255), 0.45f));
}

void ComboBar(const Lettering&, Frame& f)
{
    const Color colors[] = {Rgb(90, 100, 110), Palette::kAqua, Rgb(110, 226, 110), Palette::kAmber, Palette::kCoral};
    // The frame index picks the colour, grey for frame 0 up to coral for frame 4; later frames
    // stay coral.
    const Color c = colors[std::min(f.index, 4)];
    const float w = static_cast<float>(f.d.width), h = static_cast<float>(f.d.height);
    const Sdf body = RoundedBox(f.x0 + 0.5f, 0.5f, f.x0 + w - 0.5f, h - 0.5f, h / 2 - 1);
    // The top is lightened 35 % toward white, and the bottom dimmed to 70 %.
    f.image.Fill(f.x0, 0, f.x0 + w, h, body, [=](float, float y) { return Mix(Mix(c, Rgb(255, 255, 255), 0.35f), Scale(c, 0.7f), y / h); });
    f.image.Fill(f.x0, 0, f.x0 + w, h / 2, Intersect(Grow(body, -2), [=](float, float y) { return y - h * 0.4f; }),
                 WithAlpha(Rgb(255, 255, 255), 0.4f));
}

void ComboFrame(const Lettering&, Frame& f)
{
    const float w = static_cast<float>(f.d.width), h = static_cast<float>(f.d.height);
    f.image.Fill(f.x0, 0, f.x0 + w, h, RoundedBox(f.x0, 0, f.x0 + w, h, 7), Rgb(24, 60, 84));
    f.image.Fill(f.x0, 0, f.x0 + w, h, RoundedBox(f.x0 + 1.5f, 1.5f, f.x0 + w - 1.5f, h - 1.5f, 6),
                 [=](float, float y) { return Mix(Rgb(70, 140, 160), Rgb(20, 50, 72), y / h); });
    // A dark slot runs from y 6 to 20 across the frame.
    f.image.Fill(f.x0, 0, f.x0 + w, h, RoundedBox(f.x0 + 0.5f, 6, f.x0 + w - 0.5f, 20, 6), Rgb(2, 8, 18));
}

// The word before the combo count.
void ComboCaption(const Lettering& words, Frame& f)
{
    TextStyle style = LabelStyle();
    style.fill = Palette::kFoam;
    style.fillBottom = Palette::kAqua;
    style.gradient = true;
    style.outline = Rgb(2, 12, 26);
    style.outlineWidth = 1.5f;
    // The size is between 18 and 11 and fits the frame's width less 4 px. Subtracting the font
    // height from the frame height centres the word vertically.
    const int size = words.Fit(Words::COMBO, Face::Bold, 18, 11, f.d.width - 4.0f);
    const Font& font = words.FontOf(Face::Bold, size);
    DrawText(f.image, font, words.Text(Words::COMBO), f.x0 + f.d.width / 2.0f, (f.d.height - font.Height()) / 2.0f,
             Align::Center, style);
}

// Between the word and the number: a line of three marbles, so that the
// number reads as how many lines were chained, not as a multiplier.
void ComboLine(const Lettering&, Frame& f)
{
    MarbleLook look;
    look.shadow = false;
    look.brightness = 1.15f;
    const float cy = f.d.height / 2.0f, r = 3.2f;
    // A short aqua line behind three kind-4 marbles at x 4, 10 and 16, the same motif as the combo
    // icon on the help page.
    f.image.Fill(f.x0, cy - 3, f.x0 + f.d.width, cy + 3, Segment(f.x0 + 4, cy, f.x0 + 16, cy, 1.2f),
                 WithAlpha(Palette::kAqua, 0.7f));
    for (int i = 0; i < 3; ++i)
        DrawMarble(f.image, f.x0 + 4 + i * 6.0f, cy, r, 4, look);
}

void Digit(const Lettering& words, Frame& f)
{
    const int size = 27;
    const Font& font = words.FontOf(Face::Bold, size);
    // The size is fixed at 27. top is set so that the baseline, one ascent below it, falls 0.36 *
    // 27, about 9.7 px, below the frame's middle.
    const float top = f.d.height / 2.0f - (font.Ascent() - size * 0.36f);
    // The digit is the frame index mod 10, so frames from 10 on repeat the digits.
    DrawText(f.image, font, std::to_string(f.index % 10), f.x0 + f.d.width / 2.0f, top, Align::Center, NumberStyle());
}

void Particle(const Lettering&, Frame& f)
{
    // The radius grows 2 px per frame (3.5, 5.5, 7.5, and so on), centred at 8 in a 16 px square.
    const float r = 3.5f + 2 * f.index;
    DrawBubble(f.image, f.x0 + 8, 8, r, 1.0f);
    f.image.Fill(f.x0, 0, f.x0 + 16, 16, Ring(f.x0 + 8, 8, r - 0.6f, 1.2f), WithAlpha(Palette::kFoam, 0.9f));
}

void Arrow(const Lettering&, Frame& f)
{
    const float x = f.x0 + 2;
    const Sdf arrow = Polygon({x, 2, x, 24, x + 6, 19, x + 10, 28, x + 14, 26, x + 10, 17, x + 17, 17});
    // A grown copy drawn first in abyss colour, with foam on top, leaves a 1.5 px dark outline.
    f.image.Fill(f.x0, 0, f.x0 + 32, 32, Grow(arrow, 1.5f), Palette::kAbyss);
    f.image.Fill(f.x0, 0, f.x0 + 32, 32, arrow, Palette::kFoam);
}

// ==== Messages over the board ====
void Pause(const Lettering& words, Frame& f)
{
    DrawSlate(f.image, f.x0, 0, f.x0 + f.d.width, static_cast<float>(f.d.height), false);
    TextStyle style = TitleStyle();
    style.glow = WithAlpha(Palette::kAqua, 0.5f);
    style.glowRadius = 6;
    const float cx = f.x0 + f.d.width / 2.0f;
    // The title and the line below are centred on the frame and set 48 and 32 px narrower than it.
    words.Line(f.image, Words::PAUSED, Face::Bold, 52, 28, cx, 28, f.d.width - 48.0f, Align::Center, style);
    words.Line(f.image, Words::PAUSED_LINE, Face::Regular, 20, 13, cx, 104, f.d.width - 32.0f, Align::Center,
               LabelStyle());
}

// A message over the board: light letters on a dark plate ringed in the
// message's colour, legible over water and bright marbles alike.
Painter Banner(int word, Color color)
{
    return [word, color](const Lettering& words, Frame& f) {
        // The shimmer cycles every four frames: 0.5, 1, 0.5, 0.
        const float shimmer = 0.5f + 0.5f * std::sin(f.index * kaMath::PI_FLOAT / 2);
        const float w = static_cast<float>(f.d.width), h = static_cast<float>(f.d.height);
        const int size = words.Fit(word, Face::Bold, 40, 20, w - 48);
        const Font& font = words.FontOf(Face::Bold, size);
        // The plate hugs the text with 20 px on each side but stays 3 px inside the frame. For
        // example, w 400 and text 200 px wide give half = 120.
        const float half = std::min(w / 2 - 3, font.Width(words.Text(word)) / 2.0f + 20);
        const float cx = f.x0 + w / 2;
        // A corner radius of half the plate's height rounds its ends fully.
        const Sdf plate = RoundedBox(cx - half, 6, cx + half, h - 6, (h - 12) / 2);
        f.image.Fill(cx - half - 1, 5, cx + half + 1, h - 5, plate,
                     [=](float, float y) { return Mix(Rgb(10, 30, 54), Rgb(2, 10, 24), y / h); });
        f.image.Fill(cx - half - 1, 5, cx + half + 1, h - 5, Subtract(plate, Grow(plate, -2.5f)),
                     Mix(color, Rgb(255, 255, 255), 0.2f * shimmer));
        TextStyle style;
        style.fill = Rgb(255, 255, 255);
        style.fillBottom = Mix(Rgb(255, 255, 255), color, 0.15f);
        style.gradient = true;
        style.outline = Rgb(2, 10, 24);
        style.outlineWidth = 1.5f;
        DrawText(f.image, font, words.Text(word), cx, (h - font.Height()) / 2.0f, Align::Center, style);
    };
}

// ==== The figures on the line ====
void Bubbles(Frame& f, float cx, float bottom, float phase, int count)
{
    for (int k = 0; k < count; ++k)
    {
        // Bubbles are spread evenly in phase and wrap with fmod. Each one rises from bottom to y 4
        // once per loop, growing from 1.5 to 3.5 px.
        const float t = std::fmod(phase + k / static_cast<float>(count), 1.0f);
        const float y = bottom - t * (bottom - 4);
        const float x = cx + std::sin((t + k) * 7) * 3;
        DrawBubble(f.image, x, y, 1.5f + t * 2, 0.9f);
    }
}

// The little figure on the line, a different one at each depth; it sits at
// the right end of its frame, between the buttons and the board.
Painter Figure(int depth)
{
    return [depth](const Lettering&, Frame& f) {
        const float phase = static_cast<float>(f.index) / f.d.TotalFrames();
        const float wave = std::sin(phase * 2 * kaMath::PI_FLOAT);
        // x 211 matches the line that InGame draws down the column.
        const float cx = f.x0 + 211, cy = 30;
        Image& im = f.image;
        switch (depth)
        {
        case 0:
        {
            // Diving bell: a brass dome with a lit window.
            im.Fill(cx - 2, 0, cx + 2, cy - 14, Segment(cx, 0, cx, cy - 14, 1.6f), Rgb(200, 206, 206));
            const Sdf dome = Union(Ellipse(cx, cy, 17, 15), RoundedBox(cx - 17, cy, cx + 17, cy + 12, 3));
            // The dome is clipped below cy + 12, and its brass shading runs from light on the left
            // to dark on the right.
            im.Fill(cx - 20, cy - 18, cx + 20, cy + 16, Intersect(dome, [=](float, float y) { return y - (cy + 12); }),
                    [=](float x, float) { return Mix(Rgb(250, 210, 120), Rgb(140, 84, 24), Clamp01((x - cx + 10) / 30)); });
            im.Fill(cx - 20, cy + 8, cx + 20, cy + 16, RoundedBox(cx - 19, cy + 9, cx + 19, cy + 13, 2), Rgb(110, 66, 20));
            im.Fill(cx - 8, cy - 8, cx + 8, cy + 8, Circle(cx, cy - 1, 6.5f), Rgb(90, 60, 20));
            im.Fill(cx - 8, cy - 8, cx + 8, cy + 8, Circle(cx, cy - 1, 5), Mix(Rgb(255, 230, 150), Rgb(255, 255, 220), 0.5f + 0.5f * wave));
            Bubbles(f, cx + 10, cy + 12, phase, 3);
            break;
        }
        case 1:
        {
            // Yellow submarine with a turning screw.
            im.Fill(cx - 22, cy - 20, cx + 22, cy + 14, Ellipse(cx + 2, cy, 17, 9), [=](float, float y) {
                return Mix(Rgb(255, 226, 90), Rgb(210, 140, 20), Clamp01((y - cy + 9) / 18));
            });
            im.Fill(cx - 6, cy - 20, cx + 8, cy - 4, RoundedBox(cx - 3, cy - 16, cx + 7, cy - 6, 2), Rgb(226, 170, 40));
            im.Fill(cx - 2, cy - 24, cx + 6, cy - 14, Segment(cx + 3, cy - 22, cx + 3, cy - 16, 1.4f), Rgb(120, 90, 40));
            for (float px : {cx + 2, cx + 10})
            {
                im.Fill(px - 4, cy - 5, px + 4, cy + 3, Circle(px, cy - 1, 3.2f), Rgb(60, 40, 10));
                im.Fill(px - 4, cy - 5, px + 4, cy + 3, Circle(px, cy - 1, 2.2f), Rgb(160, 230, 255));
            }
            // The blade's half-length, 6 * |cos(4 * pi * phase)|, pulses four times per strip.
            const float blade = 6 * std::fabs(std::cos(phase * 4 * kaMath::PI_FLOAT));
            im.Fill(cx - 22, cy - 8, cx - 12, cy + 8, Segment(cx - 17, cy - blade, cx - 17, cy + blade, 2.6f), Rgb(150, 110, 40));
            Bubbles(f, cx - 18, cy + 10, phase, 3);
            break;
        }
        case 2:
        {
            // A jellyfish, its bell pulsing and its threads waving.
            const float squeeze = 1 + 0.12f * wave;
            for (int k = 0; k < 4; ++k)
            {
                const float tx = cx - 9 + k * 6;
                for (int s = 0; s < 6; ++s)
                {
                    const float y0 = cy + 2 + s * 4, y1 = y0 + 4;
                    const float x0 = tx + std::sin(s * 0.9f + phase * 2 * kaMath::PI_FLOAT + k) * 2.5f;
                    const float x1 = tx + std::sin((s + 1) * 0.9f + phase * 2 * kaMath::PI_FLOAT + k) * 2.5f;
                    im.Fill(x0 - 3, y0 - 3, x1 + 3, y1 + 3, Segment(x0, y0, x1, y1, 1.6f), Rgb(255, 160, 200));
                }
            }
            const Sdf bell = Intersect(Ellipse(cx, cy + 2, 15 * squeeze, 16 / squeeze), [=](float, float y) { return y - (cy + 3); });
            im.Fill(cx - 20, cy - 20, cx + 20, cy + 6, bell, [=](float x, float y) {
                const float d = std::hypot((x - cx) / 15, (y - cy) / 15);
                return Mix(Rgb(255, 200, 230), Rgb(230, 90, 170), d);
            });
            im.Glow(cx - 6, cy - 8, cx + 6, cy, Circle(cx, cy - 4, 4), 4, WithAlpha(Rgb(255, 240, 250), 0.8f));
            break;
        }
        case 3:
        {
            // Bathyscaphe: a float with a crew sphere beneath, lamps blinking.
            im.Fill(cx - 2, 0, cx + 2, cy - 12, Segment(cx, 0, cx, cy - 12, 1.6f), Rgb(200, 206, 206));
            im.Fill(cx - 22, cy - 16, cx + 22, cy + 2, RoundedBox(cx - 20, cy - 13, cx + 20, cy - 1, 6),
                    [=](float, float y) { return Mix(Rgb(200, 210, 220), Rgb(90, 100, 120), (y - cy + 13) / 12); });
            im.Fill(cx - 12, cy - 4, cx + 12, cy + 20, Circle(cx, cy + 8, 9), [=](float x, float y) {
                return Mix(Rgb(170, 190, 210), Rgb(60, 70, 96), Clamp01(std::hypot(x - cx + 3, y - cy - 5) / 12));
            });
            im.Fill(cx - 5, cy + 3, cx + 5, cy + 13, Circle(cx, cy + 8, 3), Rgb(255, 240, 160));
            // The lamp is bright while the wave is positive, in the first half of the strip, and
            // dims to 0.3 after.
            const float lamp = wave > 0 ? 1.0f : 0.3f;
            im.Glow(cx + 16, cy - 9, cx + 20, cy - 5, Circle(cx + 18, cy - 7, 2), 4, WithAlpha(Rgb(255, 90, 80), 0.8f * lamp));
            im.Fill(cx + 14, cy - 11, cx + 22, cy - 3, Circle(cx + 18, cy - 7, 2), Mix(Rgb(110, 40, 40), Rgb(255, 120, 100), lamp));
            break;
        }
        default:
        {
            // Angler fish of the abyss with its glowing lure.
            const Sdf body = Union(Ellipse(cx + 2, cy + 4, 15, 11), Polygon({cx + 14, cy + 4, cx + 22, cy - 4, cx + 22, cy + 12}));
            im.Fill(cx - 16, cy - 10, cx + 24, cy + 18, body, [=](float, float y) {
                return Mix(Rgb(60, 70, 90), Rgb(20, 26, 40), Clamp01((y - cy + 7) / 22));
            });
            for (int t = 0; t < 4; ++t)
                im.Fill(cx - 14, cy + 4, cx, cy + 12, Polygon({cx - 11 + t * 3.0f, cy + 6, cx - 9.5f + t * 3.0f, cy + 10, cx - 8 + t * 3.0f, cy + 6}),
                        Rgb(230, 236, 240));
            im.Fill(cx - 6, cy - 4, cx + 2, cy + 4, Circle(cx - 2, cy, 2.6f), Rgb(230, 240, 200));
            // The lure bobs 1.5 px diagonally with the wave.
            const float lx = cx - 12 + 1.5f * wave, ly = cy - 14 + 1.5f * wave;
            im.Fill(cx - 16, cy - 18, cx + 2, cy, Segment(cx - 2, cy - 6, lx, ly, 1.3f), Rgb(90, 100, 110));
            im.Glow(lx - 2, ly - 2, lx + 2, ly + 2, Circle(lx, ly, 2.5f), 6, WithAlpha(Rgb(150, 255, 210), 0.7f + 0.2f * wave));
            im.Fill(lx - 4, ly - 4, lx + 4, ly + 4, Circle(lx, ly, 3), Rgb(220, 255, 230));
            break;
        }
        }
    };
}

// ==== The sprite table ====
struct SpriteJob
{
    // Relative to the data folder, without extension; the output name adds "data/" in front.
    const char* path;
    // The language id of a sprite with words, else 0.
    int id;
    Painter painter;
    // Passed to AddImage with the painted strip.
    Color matte;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    // A missing or unreadable description stops the whole run with an exception that names the
    // path.
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    // The whole file is read as raw bytes.
    text << file.rdbuf();
    return text.str();
}

Image PaintStrip(const SpriteDescription& d, const Painter& painter, const Lettering& words)
{
    const int frames = d.TotalFrames();
    // The strip holds the frames in a row, with frame j's cell copied to x = j * width.
    Image strip(d.width * frames, d.height);
    for (int j = 0; j < frames; ++j)
    {
        // Each frame is painted on its own, so that glows cannot spill
        // into the neighbouring frames.
        Image cell(d.width, d.height);
        Frame frame{cell, 0, j, d};
        painter(words, frame);
        strip.Draw(cell, j * d.width, 0);
    }
    return strip;
}

// The description with its bitmap line naming another bitmap.
std::string WithBitmap(const std::string& text, const std::string& oldBitmap, const std::string& newBitmap)
{
    // The match includes the trailing newline, so only an exact "bitmap= name" line ended by "\n"
    // is found.
    const std::string line = "bitmap= " + oldBitmap + "\n";
    const size_t at = text.find(line);
    if (at == std::string::npos)
        throw std::runtime_error("no line \"bitmap= " + oldBitmap + "\" to rename");
    // Only the first match is replaced; the rest of the text is kept as is.
    return text.substr(0, at) + "bitmap= " + newBitmap + "\n" + text.substr(at + line.size());
}
}

void PaintSprites(Kit& kit, Output& out, const std::string& dataFolder, const Languages& languages)
{
    using namespace Words;
    const Color hudMatte = Rgb(4, 14, 28);
    // Banner entries carry two ids: the job's id, whose caption names the files, and the word the
    // banner shows. ind_combo2 to ind_combo4 take consecutive message and word ids, while
    // ind_combo5 uses SUPER_COMBO.
    const SpriteJob jobs[] = {
        {"sprites/item0", 0, MarblePainter(0), kBoardMatte},
        {"sprites/item1", 0, MarblePainter(1), kBoardMatte},
        {"sprites/item2", 0, MarblePainter(2), kBoardMatte},
        {"sprites/item3", 0, MarblePainter(3), kBoardMatte},
        {"sprites/item4", 0, MarblePainter(4), kBoardMatte},
        {"sprites/item5", 0, MarblePainter(5), kBoardMatte},
        {"sprites/item6", 0, MarblePainter(6), kBoardMatte},
        {"sprites/item7", 0, MarblePainter(7), kBoardMatte},
        {"sprites/blocker", 0, MarblePainter(kBlocker), kBoardMatte},
        {"sprites/joker", 0, MarblePainter(kJoker), kBoardMatte},
        {"sprites/pearl", 0, MarblePainter(kPearl), kBoardMatte},
        {"sprites/select", 0, Selection, kBoardMatte},
        {"sprites/hint", 0, HintGlow, kBoardMatte},
        {"sprites/bomb", 0, BombRing, kBoardMatte},
        {"sprites/text_cursor", 0, Cursor, hudMatte},
        {"sprites/hud_bar", 0, Bar, hudMatte},
        {"sprites/hud_combobar", 0, ComboBar, hudMatte},
        {"sprites/hud_comboframe", 0, ComboFrame, kColumnMatte},
        {"sprites/hud_combo", HUD_COMBO, ComboCaption, kColumnMatte},
        {"sprites/hud_times", 0, ComboLine, kColumnMatte},
        {"sprites/digits", 0, Digit, hudMatte},
        {"sprites/particle", 0, Particle, Rgb(20, 56, 90)},
        {"sprites/bob0", 0, Figure(0), kColumnMatte},
        {"sprites/bob1", 0, Figure(1), kColumnMatte},
        {"sprites/bob2", 0, Figure(2), kColumnMatte},
        {"sprites/bob3", 0, Figure(3), kColumnMatte},
        {"sprites/bob4", 0, Figure(4), kColumnMatte},
        {"sprites/pause", PAUSE, Pause, kBoardMatte},
        {"sprites/ind_levelup", MESSAGE_LEVEL_COMPLETE, Banner(LEVEL_COMPLETE, Palette::kAmber), kBoardMatte},
        {"sprites/ind_gameover", MESSAGE_GAME_OVER, Banner(GAME_OVER, Palette::kCoral), kBoardMatte},
        {"sprites/ind_remix", MESSAGE_SHUFFLE, Banner(SHUFFLE, Palette::kAqua), kBoardMatte},
        {"sprites/ind_combo2", MESSAGE_COMBO, Banner(POINTS_TIMES_TWO, Rgb(140, 240, 140)), kBoardMatte},
        {"sprites/ind_combo3", MESSAGE_COMBO + 1, Banner(POINTS_TIMES_TWO + 1, Palette::kAmber), kBoardMatte},
        {"sprites/ind_combo4", MESSAGE_COMBO + 2, Banner(POINTS_TIMES_TWO + 2, Palette::kCoral), kBoardMatte},
        {"sprites/ind_combo5", MESSAGE_COMBO + 3, Banner(SUPER_COMBO, Rgb(255, 150, 230)), kBoardMatte},
        {"common/sprites/tf_cursor", 0, Arrow, Rgb(128, 128, 128)},
    };
    for (const SpriteJob& job : jobs)
    {
        const std::string name = std::string("data/") + job.path;
        const std::string text = ReadFile(dataFolder + "/" + job.path + ".anm");
        const SpriteDescription d = SpriteDescription::Parse(text, name + ".anm");
        // A wordless sprite keeps its description unchanged. Its strip is painted once with the
        // first language and stored under the bitmap the description names.
        if (!job.id)
        {
            out.AddFile(name + ".anm", text);
            out.AddImage(d.bitmap, PaintStrip(d, job.painter, Lettering(kit, languages.front(), d.bitmap)), job.matte);
            continue;
        }
        // A sprite with words is its language's: the committed description
        // is English's, and each other language's names its own bitmap.
        if (languages.front().Caption(job.id) != name || d.bitmap != name + ".png")
            throw std::runtime_error(name + ".anm: english.xml names it " + languages.front().Caption(job.id) +
                                     " and it names its bitmap " + d.bitmap + ", not " + name + ".png");
        for (const LanguageFile& language : languages)
        {
            // Each language's caption gives the base name for its own .anm and .png; its
            // description differs only in the bitmap line.
            const std::string own = language.Caption(job.id);
            out.AddFile(own + ".anm", WithBitmap(text, d.bitmap, own + ".png"));
            out.AddImage(own + ".png", PaintStrip(d, job.painter, Lettering(kit, language, own + ".png")), job.matte);
        }
    }
}
