// The painted art: every id the game names is made, cards are legible and coloured by suit,
// felts and avatars are told apart; and a contact sheet of everything through the renderer.
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <set>

#include "SdlTestUtil.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Image.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/TestHost.h"
#include "platform/models/CharacterModel.h"
#include "platform/models/TableModel.h"
#include "platform/sdl/ArtBook.h"

namespace tp::sdl::test {
namespace {

// The ids are listed by hand, so a constant newly added to the art must be added here too or the
// tests below pass it over. Cards, avatars, flags and the named constants make 52 + 6 + 53 = 111
// ids, before the stacks and store packs.
std::vector<std::string> GameArtIds() {
    namespace a = tp::art;
    std::vector<std::string> ids;
    // Ranks run from 0 to 12 but suits from 1 to 4, the numbering that CardFace takes throughout
    // these tests.
    for (int r = 0; r < 13; ++r)
        for (int s = 1; s <= 4; ++s) ids.push_back(a::CardFace(r, s));
    for (int i = 0; i < 3; ++i) {
        ids.push_back(a::Avatar(i));
        ids.push_back(a::Flag(i));
    }
    for (int n = 1; n <= a::kSeatStackMax; ++n) ids.push_back(a::SeatStack(n));
    for (int n = 1; n <= a::kPotStackMax; ++n) ids.push_back(a::PotStack(n));
    for (int n = 1; n <= a::kStorePacks; ++n) ids.push_back(a::StorePack(n));
    for (const char* id :
         {a::kCardBack,   a::kCardJoker,    a::kFeltSimple,    a::kFeltJoker,     a::kFeltPrivate,
          a::kFeltMuflis, a::kFeltHukam,    a::kAvatarDefault, a::kChip,          a::kChipStack,
          a::kCoin,       a::kRing,         a::kRingSplash,    a::kDealer,        a::kBubble,
          a::kChatBubble, a::kPackMark,     a::kHighlightWin,  a::kHighlightSide, a::kLogo,
          a::kBarBack,    a::kBarFill,      a::kTick,          a::kSeatFrame,     a::kPanel,
          a::kPanelDark,  a::kButtonGreen,  a::kButtonRed,     a::kButtonBlue,    a::kButtonGold,
          a::kButtonGrey, a::kIconSoundOn,  a::kIconSoundOff,  a::kIconSettings,  a::kIconStore,
          a::kIconHome,   a::kIconHelp,     a::kIconInfo,      a::kIconBack,      a::kIconChat,
          a::kIconClose,  a::kIconPlus,     a::kIconMinus,     a::kIconGift,      a::kIconInvite,
          a::kIconShare,  a::kGiftHeart,    a::kGiftClap,      a::kGiftDonkey,    a::kGiftPhat,
          a::kGiftGun,    a::kGiftGunFlash, a::kGiftBulletHole})
        ids.push_back(id);
    return ids;
}

// Compares whole packed pixels, so two pixels that differ just in alpha count as two.
int Distinct(const Pixmap& pm) {
    std::set<uint32_t> seen(pm.pixels().begin(), pm.pixels().end());
    return static_cast<int>(seen.size());
}

class ArtTest : public ::testing::Test {
protected:
    // SDL_ttf is started once for the whole suite, while the fonts are opened and closed around
    // each test. That order keeps every font closed by the time TTF_Quit runs.
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0); }
    static void TearDownTestSuite() { TTF_Quit(); }
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fonts.Open("", error)) << error;
    }
    void TearDown() override { fonts.Close(); }
    Fonts fonts;
};

TEST_F(ArtTest, EveryGameIdIsPainted) {
    ArtBook book(fonts);
    for (const auto& id : GameArtIds()) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(book.Knows(id));
        const auto pic = book.Paint(id);
        // Asserted, not expected, because the lines below reach into the picture.
        ASSERT_TRUE(pic.has_value());
        EXPECT_GE(pic->pixmap.width(), 32);
        EXPECT_GT(Distinct(pic->pixmap), 4) << "a picture, not a flat patch";
    }
    // An unknown id must be turned down by both calls, otherwise the checks above would say
    // nothing about the ids.
    EXPECT_FALSE(book.Knows("no_such_picture"));
    EXPECT_FALSE(book.Paint("no_such_picture").has_value());
}

// The 3D models name their textures by id: each must be painted, in sides of a power of two
// (the rasteriser wraps texels by masking), and the cloth of every look must differ.
TEST_F(ArtTest, EveryTextureTheModelsNameIsPaintedInPowersOfTwo) {
    engine::TestHost host;
    std::vector<engine::GameObject*> roots = {
        models::BuildRoom(nullptr), models::BuildTable(nullptr, art::Felt3d(art::kFeltHukam)),
        models::BuildChair(nullptr)};
    // Each cloth is built for both forms, so a texture used by one of them alone is found as well.
    for (int cloth = 0; cloth < models::kClothCount; ++cloth)
        for (bool female : {false, true}) {
            models::CharacterLook look;
            look.female = female;
            look.cloth = cloth;
            roots.push_back(models::BuildCharacter(nullptr, look).root);
        }
    ArtBook book(fonts);
    std::set<std::string> ids;
    for (auto* root : roots)
        for (auto* r : root->GetComponentsInChildren<engine::MeshRenderer>(true))
            if (!r->material->texture.empty()) ids.insert(r->material->texture);
    // Guards the loop below, which would pass without checking anything if the walk through the
    // models found no textures.
    EXPECT_GE(ids.size(), 7u + models::kClothCount);
    std::set<std::vector<uint32_t>> pictures;
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const auto pic = book.Paint(id);
        ASSERT_TRUE(pic.has_value());
        const int w = pic->pixmap.width(), h = pic->pixmap.height();
        // Taking one away flips the lowest set bit and all below it, so the AND is zero for a
        // power of two: 64 & 63 is 0, but 96 & 95 is 64. Zero would pass that test as well, hence
        // the separate check that the side is positive.
        EXPECT_TRUE(w > 0 && (w & (w - 1)) == 0 && h > 0 && (h & (h - 1)) == 0) << w << "x" << h;
        EXPECT_GT(Distinct(pic->pixmap), 4);
        pictures.insert(pic->pixmap.pixels());
    }
    // Two ids painted with the same pixels fall together in the set and make it smaller than the
    // list of ids.
    EXPECT_EQ(pictures.size(), ids.size());
}

TEST_F(ArtTest, CardsShowTheirRankAndSuitColour) {
    ArtBook book(fonts);
    // Counts solid red and near-black pixels. Light paper and the blended edges of the print fall
    // in neither group: (200, 30, 40) is red and (20, 20, 30) black, while (120, 60, 60) is not
    // counted.
    auto inkCounts = [](const Pixmap& pm) {
        int red = 0, black = 0;
        for (uint32_t v : pm.pixels()) {
            const Rgba c = Pixmap::Unpack(v);
            if (c.a < 200) continue;
            if (c.r > 150 && c.g < 70 && c.b < 80) ++red;
            if (c.r < 60 && c.g < 60 && c.b < 70) ++black;
        }
        return std::pair{red, black};
    };
    std::map<int, std::vector<uint32_t>> corners;  // rank -> corner pixels of the spade
    for (int rank = 0; rank < 13; ++rank) {
        for (int suit = 1; suit <= 4; ++suit) {
            SCOPED_TRACE(art::CardFace(rank, suit));
            const Pixmap pm = book.Paint(art::CardFace(rank, suit))->pixmap;
            const auto [red, black] = inkCounts(pm);
            // Suits 3 and 4 are the red ones.
            const bool redSuit = suit == 3 || suit == 4;
            EXPECT_GT(redSuit ? red : black, 1500) << "ink of the suit's colour";
            // A few pixels are allowed for, as the figures and blended edges can come near the
            // other colour.
            EXPECT_LT(redSuit ? black : red, 50) << "no ink of the other colour";
            // One suit is enough to compare the ranks. Across suits the corners would differ by
            // the suit mark and colour alone and prove nothing about the rank.
            if (suit == 1) {
                std::vector<uint32_t> corner;
                // The top left 56 by 48 pixels, where the rank is printed.
                for (int y = 0; y < 48; ++y)
                    for (int x = 0; x < 56; ++x)
                        corner.push_back(pm.pixels()[static_cast<size_t>(y) * pm.width() + x]);
                corners[rank] = corner;
            }
        }
    }
    for (int a = 0; a < 13; ++a)
        for (int b = a + 1; b < 13; ++b)
            EXPECT_NE(corners[a], corners[b]) << "ranks " << a << " and " << b << " look alike";
}

TEST_F(ArtTest, FeltsAndAvatarsAreToldApart) {
    ArtBook book(fonts);
    // Takes a point on a 1280 by 720 table and scales it to the painted size, so the test does not
    // depend on how large the felt is painted. On a picture 640 wide, x = 640 reads column 320.
    // Multiplying before dividing keeps the whole-number division from losing the position.
    auto centre = [&](const std::string& id, int x, int y) {
        const Pixmap pm = book.Paint(id)->pixmap;
        return pm.At(x * pm.width() / 1280, y * pm.height() / 720);
    };
    // Adds up the differences in red, green and blue and leaves alpha out. (30, 90, 60) and (60,
    // 110, 80) are 70 apart and pass; (50, 100, 80) is just 50 from the first and does not.
    auto far = [](Rgba a, Rgba b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60;
    };
    const std::vector<std::string> felts{art::kFeltSimple, art::kFeltJoker, art::kFeltPrivate,
                                         art::kFeltMuflis, art::kFeltHukam};
    for (size_t i = 0; i < felts.size(); ++i) {
        // The middle of the picture stands for the cloth, and a point near the top left corner for
        // the room around it.
        const Rgba c = centre(felts[i], 640, 360);
        const Rgba room = centre(felts[i], 20, 20);
        EXPECT_TRUE(far(c, room)) << felts[i] << ": the table stands out from the room";
        for (size_t j = i + 1; j < felts.size(); ++j)
            EXPECT_TRUE(far(c, centre(felts[j], 640, 360))) << felts[i] << " vs " << felts[j];
    }
    const std::vector<std::string> avatars{art::Avatar(0), art::Avatar(1), art::Avatar(2),
                                           art::kAvatarDefault};
    for (size_t i = 0; i < avatars.size(); ++i)
        for (size_t j = i + 1; j < avatars.size(); ++j) {
            // Each avatar is judged by this single point, so a change to the painting there can
            // break the test even if the rest of the picture is untouched.
            const Rgba a = book.Paint(avatars[i])->pixmap.At(20, 40),
                       b = book.Paint(avatars[j])->pixmap.At(20, 40);
            EXPECT_TRUE(far(a, b)) << avatars[i] << " vs " << avatars[j];
        }
}

// The store's packs are told apart at a glance: no two share a picture, and none is the pot's
// heap the store showed for every pack before.
TEST_F(ArtTest, StorePacksEachHaveAPictureOfTheirOwn) {
    ArtBook book(fonts);
    std::vector<Pixmap> packs;
    for (int n = 1; n <= art::kStorePacks; ++n)
        packs.push_back(book.Paint(art::StorePack(n))->pixmap);
    // The pot's heap joins the list as its last entry, so the same loop compares it with every
    // pack. In a failure message it has the number after the last pack.
    packs.push_back(book.Paint(art::kChipStack)->pixmap);
    for (size_t a = 0; a < packs.size(); ++a)
        for (size_t b = a + 1; b < packs.size(); ++b) {
            // The count below walks both pictures with one index, so they must be of the same
            // size.
            ASSERT_EQ(packs[a].pixels().size(), packs[b].pixels().size());
            int apart = 0;
            for (size_t i = 0; i < packs[a].pixels().size(); ++i)
                apart += packs[a].pixels()[i] != packs[b].pixels()[i];
            EXPECT_GT(apart, 1500) << "packs " << a + 1 << " and " << b + 1 << " look alike";
        }
}

// Pictures side by side at their painted size, left in the build directory for a look by eye.
void SaveSheet(const std::vector<Pixmap>& pics, int cols, const char* path) {
    // Every cell is as large as the largest picture plus a margin of four pixels on each side, so
    // pictures of different sizes can share a sheet.
    int cellW = 0, cellH = 0;
    for (const Pixmap& p : pics) {
        cellW = std::max(cellW, p.width() + 8);
        cellH = std::max(cellH, p.height() + 8);
    }
    // Rounds up so that a last row that is not full still gets its space: 17 pictures in 8 columns
    // need (17 + 7) / 8 = 3 rows.
    const int rows = (static_cast<int>(pics.size()) + cols - 1) / cols;
    Pixmap sheet(cols * cellW, rows * cellH, {30, 90, 60, 255});
    for (size_t i = 0; i < pics.size(); ++i)
        for (int y = 0; y < pics[i].height(); ++y)
            for (int x = 0; x < pics[i].width(); ++x) {
                const Rgba c = pics[i].At(x, y);
                // The picture's own alpha becomes the strength of the blend and the colour goes in
                // as opaque. Clear parts thus show the green of the sheet, and a pixel with alpha
                // 128 covers about half of it.
                sheet.Blend(static_cast<int>(i % cols) * cellW + 4 + x,
                            static_cast<int>(i / cols) * cellH + 4 + y, WithAlpha(c, 255),
                            c.a / 255.0f);
            }
    // The surface borrows the sheet's pixels and does not copy them, so the sheet must live until
    // the surface is freed. The row length is given in bytes, four to a pixel.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(sheet.pixels().data(), sheet.width(), sheet.height(), 32,
                                           sheet.width() * 4, SDL_PIXELFORMAT_ARGB8888);
    // A fatal assertion can be used here because the function returns nothing; GoogleTest does not
    // allow it in one that returns a value.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(IMG_SavePNG(s, path), 0) << IMG_GetError();
    SDL_FreeSurface(s);
}

// Both pictures must have the same number of pixels: the index runs over the first and is used
// unchecked on the second.
int PixelsApart(const Pixmap& a, const Pixmap& b) {
    int n = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) n += a.pixels()[i] != b.pixels()[i];
    return n;
}

// Jack, Queen and King are figures (many colours, skin and gold in the frame), printed
// double-headed, and no two of the twelve look alike.
TEST_F(ArtTest, CourtCardsAreFiguresEachOfItsOwn) {
    ArtBook book(fonts);
    std::vector<Pixmap> courts;
    // Ranks 9 to 11 are the Jack, Queen and King, as the ranks count from zero.
    for (int rank = 9; rank <= 11; ++rank)
        for (int suit = 1; suit <= 4; ++suit) {
            SCOPED_TRACE(art::CardFace(rank, suit));
            Pixmap pm = book.Paint(art::CardFace(rank, suit))->pixmap;
            std::set<uint32_t> colours;
            int gold = 0, skin = 0, unturned = 0;
            // The window is 54 by 86 pixels, 4644 in all, and leaves out the corners with their
            // rank and suit marks, so the counts below come from the figure.
            for (int y = 10; y < 96; ++y)
                for (int x = 43; x < 97; ++x) {
                    const Rgba c = pm.At(x, y);
                    colours.insert(pm.pixels()[static_cast<size_t>(y) * pm.width() + x]);
                    gold += c.r > 200 && c.g > 150 && c.b < 110;
                    skin += c.r > 220 && c.g > 180 && c.g < 230 && c.b > 140 && c.b < 200;
                    const auto& px = pm.pixels();
                    // Compares each pixel with the one that takes its place when the card is
                    // turned half round. On a card w wide and h high, (43, 10) is set against (w -
                    // 44, h - 11).
                    unturned += px[static_cast<size_t>(y) * pm.width() + x] !=
                                px[static_cast<size_t>(pm.height() - 1 - y) * pm.width() +
                                   pm.width() - 1 - x];
                }
            EXPECT_GT(colours.size(), 150u) << "a figure, not a letter";
            EXPECT_GT(gold, 40) << "gold trim or crown";
            EXPECT_GT(skin, 60) << "a face";
            // Fewer than 40 of the 4644 pixels may differ from their partners, which leaves a
            // little room for edges that do not round alike.
            EXPECT_LT(unturned, 40) << "the lower half is the upper half turned about";
            courts.push_back(std::move(pm));
        }
    // Twelve cards make 66 pairs, so suits of one rank are compared with each other as well as
    // rank with rank.
    for (size_t a = 0; a < courts.size(); ++a)
        for (size_t b = a + 1; b < courts.size(); ++b)
            EXPECT_GT(PixelsApart(courts[a], courts[b]), 1500)
                << "court cards " << a << " and " << b;
    SaveSheet(courts, 4, "sdl_court_cards.png");
}

// A portrait is the same for the same seed and form, and another for another seed or form.
TEST_F(ArtTest, PortraitsFollowTheirSeed) {
    ArtBook book(fonts);
    // The offline table's twelve names (men and women in turn), a guest and an id.
    const std::vector<std::string> seeds{"Aarav",  "Priya",  "Rohan",      "Ananya", "Kabir",
                                         "Meera",  "Vikram", "Isha",       "Arjun",  "Kavya",
                                         "Sameer", "Neha",   "Guest13755", "7"};
    std::vector<Pixmap> faces;
    for (size_t i = 0; i < seeds.size(); ++i) {
        // The names alternate, so odd places in the list ask for the female form.
        const std::string id = art::Portrait(seeds[i], i % 2 == 1);
        ASSERT_TRUE(book.Knows(id)) << id;
        faces.push_back(book.Paint(id)->pixmap);
        // Painted a second time from the same id, the portrait must match to the pixel. A random
        // source not tied to the seed would show here.
        EXPECT_EQ(PixelsApart(faces.back(), book.Paint(id)->pixmap), 0) << id << " is stable";
        EXPECT_GT(Distinct(faces.back()), 200) << id;
    }
    // A thirtieth of a 128 by 128 picture, 546 pixels after the division. Two faces must differ in
    // more than that.
    const int apart = 128 * 128 / 30;
    for (size_t a = 0; a < faces.size(); ++a)
        for (size_t b = a + 1; b < faces.size(); ++b)
            EXPECT_GT(PixelsApart(faces[a], faces[b]), apart) << seeds[a] << " vs " << seeds[b];
    // The same seed in both forms: the form has to change the picture, not just the id.
    for (const char* seed : {"Kabir", "Meera"}) {
        const Pixmap male = book.Paint(art::Portrait(seed, false))->pixmap;
        EXPECT_GT(PixelsApart(male, book.Paint(art::Portrait(seed, true))->pixmap), apart) << seed;
        faces.push_back(male);
    }
    faces.push_back(book.Paint(art::kDealer)->pixmap);
    // Ids that merely begin like a portrait's must be refused, both with an unknown form and with
    // nothing after the prefix.
    EXPECT_FALSE(book.Knows("portrait_x_Kabir"));
    EXPECT_FALSE(book.Paint("portrait_").has_value());
    SaveSheet(faces, 8, "sdl_portraits.png");
}

// A stack grows with the stake: one level more each time the stake doubles over the boot,
// and each level's picture covers more than the one below.
TEST_F(ArtTest, ChipStacksGrowWithTheStake) {
    struct Case {
        double amount, unit;
        int level;
    };
    // The cases sit on the edges of the rule. 1499 over 750 is just short of double and stays at
    // level 1, 1500 reaches 2, and 12000 is sixteen times the unit, four doublings, so level 5. A
    // huge stake stops at the top level, and a stake or unit of zero gives level 1.
    for (const Case& c :
         {Case{750, 750, 1}, Case{1499, 750, 1}, Case{1500, 750, 2}, Case{3000, 750, 3},
          Case{12000, 750, 5}, Case{1e12, 750, 6}, Case{0, 750, 1}, Case{3000, 0, 1}})
        EXPECT_EQ(art::StackLevel(c.amount, c.unit, art::kSeatStackMax), c.level)
            << c.amount << " over " << c.unit;
    ArtBook book(fonts);
    auto covered = [&](const std::string& id) {
        const Pixmap pm = book.Paint(id)->pixmap;
        int n = 0;
        // Alpha is the top byte of a packed pixel. Counting those more than half opaque leaves out
        // soft shadows and edges.
        for (uint32_t v : pm.pixels()) n += (v >> 24) > 128;
        return n;
    };
    std::vector<Pixmap> stacks;
    // Starts at level 2 because each level is compared with the one below. The sheet therefore
    // shows no level 1.
    for (int n = 2; n <= art::kSeatStackMax; ++n) {
        EXPECT_GT(covered(art::SeatStack(n)), covered(art::SeatStack(n - 1)) + 20) << n;
        stacks.push_back(book.Paint(art::SeatStack(n))->pixmap);
    }
    for (int n = 2; n <= art::kPotStackMax; ++n) {
        EXPECT_GT(covered(art::PotStack(n)), covered(art::PotStack(n - 1)) + 40) << n;
        stacks.push_back(book.Paint(art::PotStack(n))->pixmap);
    }
    SaveSheet(stacks, 7, "sdl_chip_stacks.png");
}

// Runs on the fixture with a window, since these tests draw through the renderer and read the
// finished frame, where the tests above look at the painted pixmaps directly.
class ArtSheetTest : public WindowTest {};

// Every picture through the real texture path, on one sheet (left in the build directory
// as sdl_art_sheet.png for a look by eye).
TEST_F(ArtSheetTest, EveryPictureReachesTheScreen) {
    const auto ids = GameArtIds();
    // Eighteen columns by eight rows give 144 places. An id beyond that would land below the
    // window and fail with a misleading message about its colours.
    ASSERT_LE(ids.size(), 18u * 8u) << "the sheet has no room for them all";
    std::vector<std::string> warnings;
    // Set before the frame is drawn, so warnings given while the pictures are loaded and drawn are
    // caught.
    window->ui().SetWarningSink([&](const std::string& w) { warnings.push_back(w); });
    const int cols = 18, cellW = 71, cellH = 90;  // eight rows fill the 720 lines
    for (size_t i = 0; i < ids.size(); ++i) {
        auto* o = engine::GameObject::Create(ids[i]);
        // rfind with position 0 looks just at the start of the text, so it tests for a prefix.
        const bool wide = ids[i].rfind("felt_", 0) == 0 || ids[i] == art::kLogo;
        // Places run left to right and then down: number 20 is column 2 of row 1, at x = 142 and y
        // = 90. The pictures are a little smaller than their cells, which keeps neighbours apart.
        o->rect = {static_cast<float>(i % cols * cellW), static_cast<float>(i / cols * cellH),
                   wide ? 68.0f : 66.0f, wide ? 42.0f : 86.0f};
        auto& im = o->AddComponent<engine::Image>();
        im.sprite.id = ids[i];
        // Cards, felts and the logo are stretched to their rectangle. The rest keep their
        // proportions and may leave part of it empty.
        im.preserveAspect = !wide && ids[i].rfind("card_", 0) != 0;
    }
    auto s = Frame();
    for (size_t i = 0; i < ids.size(); ++i) {
        const int x = static_cast<int>(i % cols * cellW), y = static_cast<int>(i / cols * cellH);
        EXPECT_GT(DistinctColours(s.get(), x, y, 66, 86), 4) << ids[i];
    }
    // The message is built just when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    EXPECT_EQ(IMG_SavePNG(s.get(), "sdl_art_sheet.png"), 0) << IMG_GetError();
}

// The court cards, portraits and dealer at the sizes the tables draw them (seat cards, the
// user's cards, seat pictures, the dealer), through the renderer: every one keeps many
// colours (a figure, not a blur). Left as sdl_table_sizes.png for a look by eye.
TEST_F(ArtSheetTest, FacesAtTheTablesSizes) {
    std::vector<std::pair<std::string, SDL_Rect>> items;
    int x = 4;
    // x moves on by 64 for every card, so the twelve stand in one row. Each is drawn twice, small
    // at the top and larger beneath it.
    for (int rank = 9; rank <= 11; ++rank)
        for (int suit = 1; suit <= 4; ++suit, x += 64) {
            items.push_back({art::CardFace(rank, suit), {x, 4, 38, 56}});
            items.push_back({art::CardFace(rank, suit), {x, 64, 60, 86}});
        }
    x = 4;
    for (const char* seed : {"Aarav", "Priya", "Rohan", "Ananya", "Guest13755"}) {
        items.push_back({art::PortraitBySeed(seed), {x, 160, 80, 80}});
        x += 88;
    }
    // x has moved on past the five portraits to 4 + 5 * 88 = 444, so the dealer stands to their
    // right.
    items.push_back({art::kDealer, {x, 160, 100, 100}});
    for (auto& [id, r] : items) {
        auto* o = engine::GameObject::Create(id);
        o->rect = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                   static_cast<float>(r.h)};
        o->AddComponent<engine::Image>().sprite.id = id;
    }
    auto s = Frame();
    // The bar is 40 colours here against 4 on the full sheet: these are all figures, and one
    // shrunk to a few flat patches should fail.
    for (auto& [id, r] : items) EXPECT_GT(DistinctColours(s.get(), r.x, r.y, r.w, r.h), 40) << id;
    EXPECT_EQ(IMG_SavePNG(s.get(), "sdl_table_sizes.png"), 0) << IMG_GetError();
}

}  // namespace
}  // namespace tp::sdl::test
