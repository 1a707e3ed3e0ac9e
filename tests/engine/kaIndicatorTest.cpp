/*
 * Tests kaIndicator, a number or sprite frame drawn at a map position, together with kaStatusBar
 * and its status objects. The fixture writes a ten-frame sprite named digits to the scratch
 * folder, as a BMP strip plus an .anm description, and makes a 320 x 100 target surface. Each
 * digit frame is filled with its own grey, so DigitAt can read back which digit covers a pixel.
 * Indicators are built from the sprite name and started with Init (rising and, in the numeric
 * case, fading) or with InitStatic (fixed in place). They are then stepped with Update and drawn
 * onto the target.
 */
#include "engine/kaIndicator.h"
#include "engine/kaSpriteTestSupport.h"
#include "engine/kaStatusBar.h"
#include "engine/kaStatusObject.h"
#include "oldgui/Label.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A digit strip of ten 20 x 16 frames, frame k filled with the grey k * 20 +
// 40, so each drawn digit can be told by its colour.
class IndicatorTest : public SpriteScene
{
protected:
    static constexpr int DIGIT_WIDTH = 20;
    static constexpr int DIGIT_HEIGHT = 16;

    void SetUp() override
    {
        SpriteScene::SetUp();
        // The masks give 32-bit RGB with red in the high byte. Cell k spans x 20k to 20k + 19.
        SDL_Surface* strip = SDL_CreateRGBSurface(SDL_SWSURFACE, 10 * DIGIT_WIDTH, DIGIT_HEIGHT, 32, 0xFF0000,
                                                  0xFF00, 0xFF, 0);
        ASSERT_NE(strip, nullptr);
        for (int digit = 0; digit < 10; ++digit)
        {
            SDL_Rect cell{static_cast<Sint16>(digit * DIGIT_WIDTH), 0, DIGIT_WIDTH, DIGIT_HEIGHT};
            const Uint8 grey = Grey(digit);
            SDL_FillRect(strip, &cell, SDL_MapRGB(strip->format, grey, grey, grey));
        }
        ASSERT_EQ(SDL_SaveBMP(strip, (scratch / "digits.bmp").c_str()), 0);
        SDL_FreeSurface(strip);
        // The description's width, height and frame count match the strip: ten 20 x 16 frames
        // taken from digits.bmp.
        WriteDiskFile(scratch / "digits.anm", "SPRANIM\nanimations= 1\nbitmap= digits.bmp\ncollision= 0\nalpha= 0\n"
                                              "width= 20\nheight= 16\nname= digits\nmode= 8\nframes= 10\nfps= 10\n");
        m_target.reset(MakeTarget(320, 100));
        Clear();
    }

    // The greys run from 40 to 220 in steps of 20. Any two digits thus differ by more than the
    // tolerance of 8 that DigitAt uses.
    static Uint8 Grey(int digit) { return static_cast<Uint8>(digit * 20 + 40); }

    // Filling with 0 makes the background's red 0, which matches no digit, so DigitAt returns -1
    // there.
    void Clear() { m_target->Fill(nullptr, 0); }

    // The digit whose frame covers the pixel; -1 for none.
    int DigitAt(int x, int y)
    {
        Uint8 r, g, b;
        m_target->Lock();
        m_target->GetPixel(x, y, r, g, b);
        m_target->Unlock();
        for (int digit = 0; digit < 10; ++digit)
        {
            // Only the red channel is compared, and it must lie within 8 of a digit's grey.
            if (std::abs(r - Grey(digit)) <= 8)
                return digit;
        }
        return -1;
    }

    std::unique_ptr<kaGuiSurface> m_target;
};
}

TEST_F(IndicatorTest, NeverStartedItNeitherMovesNorDraws)
{
    // Built but never started: ten updates leave it at y 40, and drawing puts no digit anywhere
    // along row 45.
    kaIndicator indicator(kaString("digits"), 50, 40);
    for (int frame = 0; frame < 10; ++frame)
        indicator.Update(1.0f);
    EXPECT_FLOAT_EQ(indicator.GetMapPos().GetY(), 40.0f);
    indicator.Draw(m_target.get());
    for (int x = 0; x < 320; x += 5)
        ASSERT_EQ(DigitAt(x, 45), -1) << x;
}

TEST_F(IndicatorTest, DefaultLifetimeFadesOutOverExactlyFiftyFrames)
{
    kaIndicator indicator(kaString("digits"), 0, 0);
    // A lifetime of 0 takes the default of 50 frames. Alpha falls linearly from 255, so after 25
    // frames it is 255 * 25 / 50 = 127.5, and y has risen from 80 to 55.
    indicator.Init(100, 80, 0.0f, true);
    EXPECT_FLOAT_EQ(indicator.GetLifetime(), 50.0f);
    EXPECT_FLOAT_EQ(indicator.GetAlpha(), 255.0f);
    for (int frame = 0; frame < 25; ++frame)
        indicator.Update(1.0f);
    EXPECT_NEAR(indicator.GetAlpha(), 127.5f, 0.01f);
    EXPECT_FLOAT_EQ(indicator.GetMapPos().GetY(), 55.0f) << "rising one pixel a frame";
    for (int frame = 0; frame < 25; ++frame)
        indicator.Update(1.0f);
    EXPECT_NEAR(indicator.GetAlpha(), 0.0f, 0.01f);
    EXPECT_TRUE(indicator.GetIndicatorSprite()->GetActive()) << "still alive at exactly its lifetime";
    // At exactly age 50 the sprite is still active. Half a frame more passes the lifetime and
    // deactivates it.
    indicator.Update(0.5f);
    EXPECT_FALSE(indicator.GetIndicatorSprite()->GetActive());
    indicator.Draw(m_target.get());
    EXPECT_EQ(DigitAt(100, 35), -1) << "a finished indicator draws nothing";
}

TEST_F(IndicatorTest, NumberIsDrawnDigitByDigitOverlappingByTwoPixels)
{
    kaIndicator indicator(kaString("digits"), 0, 0);
    // Each digit advances 18 pixels, two less than its 20-pixel width. Right-aligned at 185, four
    // digits start at 185 - 72 = 113, and digit i starts at 113 + 18i. The last digit spans
    // 167..186, one pixel past the anchor.
    indicator.InitStatic(1234, 185, 20);
    indicator.SetAlignment(kaIndicator::ALIGN_RIGHT);
    indicator.Draw(m_target.get());
    EXPECT_EQ(DigitAt(112, 25), -1);
    const int expected[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
    {
        const int left = 185 - 4 * 18 + i * 18;
        EXPECT_EQ(DigitAt(left, 25), expected[i]) << "digit " << i << " starts at " << left;
        EXPECT_EQ(DigitAt(left + 17, 25), expected[i]) << "digit " << i;
    }
    EXPECT_EQ(DigitAt(113 + 3 * 18 + 19, 25), 4) << "the last digit keeps its whole width";
    EXPECT_EQ(DigitAt(113 + 3 * 18 + 20, 25), -1);

    Clear();
    // Left alignment puts the first digit's left edge on the anchor's x.
    indicator.SetAlignment(kaIndicator::ALIGN_LEFT);
    indicator.Draw(m_target.get());
    EXPECT_EQ(DigitAt(185, 25), 1) << "starting at the anchor";
}

TEST_F(IndicatorTest, CentredNumberStaysCentredAsItGrowsAndStaticOnesStay)
{
    kaIndicator indicator(kaString("digits"), 0, 0);
    // Without SetAlignment the number is centred on x. One digit 18 wide starts at 100 - 9 = 91;
    // two digits are 36 wide and start at 100 - 18 = 82.
    indicator.InitStatic(9, 100, 20);
    EXPECT_FLOAT_EQ(indicator.GetMapPos().GetX(), 91.0f);
    indicator.SetShowNumber(10);
    EXPECT_FLOAT_EQ(indicator.GetMapPos().GetX(), 82.0f) << "half a digit further left";
    // 5000 updates of 3 would carry a rising indicator far off the target, yet a static one keeps
    // y 20.
    for (int frame = 0; frame < 5000; ++frame)
        indicator.Update(3.0f);
    EXPECT_FLOAT_EQ(indicator.GetMapPos().GetY(), 20.0f) << "a static indicator does not rise";
    indicator.Draw(m_target.get());
    // Digit 1 covers 82..101 and digit 0 starts at 100. Pixel 83 reads 1, and 101 reads 0, because
    // the later digit is drawn over the overlap.
    EXPECT_EQ(DigitAt(83, 25), 1);
    EXPECT_EQ(DigitAt(101, 25), 0);
}

TEST_F(IndicatorTest, AnimationIndicatorShowsItsCurrentFrame)
{
    kaIndicator indicator(kaString("digits"), 0, 0);
    // With the last argument false, the indicator shows the sprite's own current frame instead of
    // a number. Its alpha reads -1.
    indicator.Init(60, 50, 10.0f, false);
    indicator.Update(1.0f);
    indicator.Draw(m_target.get());
    EXPECT_NE(DigitAt(60, 55), -1) << "the sprite itself, centred on one digit's width";
    EXPECT_FLOAT_EQ(indicator.GetAlpha(), -1.0f) << "not fading";
}

TEST_F(IndicatorTest, StatusBarDrawsItsObjectsOnlyWhileVisible)
{
    // The label starts left-aligned and the bar starts hidden, so an Update leaves the label's
    // text unchanged. Once the bar is visible, updates carry the object's text and position into
    // the label.
    kaStatusBar bar;
    GUI_Label* label = new GUI_Label("status", 0, 0, 50, 20, nullptr, "old");
    kaStatusObject* object = new kaStatusObject(nullptr, label);
    EXPECT_EQ(label->GetFlags() & GUI_FLAG_ALIGN_MASK, GUI_FLAG_HORIZ_LEFT);
    object->SetLabelPos(30, 40);
    const kaString text("new");
    object->SetLabelText(&text);
    bar.AddStatusObject(object);
    // The bar holds the object after AddStatusObject, so the creator's reference is dropped here.
    // The label reference is kept until the end because the test still reads the label.
    object->DecRef();
    bar.Update(1.0f);
    EXPECT_STREQ(label->GetText(), "old") << "a hidden bar updates nothing";
    bar.SetVisible(true);
    bar.Update(1.0f);
    bar.Update(1.0f);
    EXPECT_STREQ(label->GetText(), "new");
    EXPECT_EQ(label->GetArea().x, 30);
    label->DecRef();
}
