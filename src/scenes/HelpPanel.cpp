// The help's panel: a tab per page along the top, the page below, the table's note and the
// close button along the bottom. The texts say what the tables do, so a rule changed in the
// round code is changed here too.
#include "scenes/HelpPanel.h"

#include <array>
#include <string>
#include <vector>

#include "menus/HelpPages.h"
#include "platform/art/ArtIds.h"
#include "platform/engine/MenuPanel.h"

namespace tp {

using namespace builder_names;

namespace {

// Card codes for the pictures: rank 0 the Two to 12 the Ace; suit 1 Spades, 2 Clubs,
// 3 Hearts, 4 Diamonds. A rank of -1 is the joker.
struct Card {
    // The face value is rank + 2 up to the Ten, and the court cards follow: 3 is the Five, 10 the
    // Queen, 11 the King.
    int rank;
    int suit;
};
// The suit 0 is no real suit; CardRows tests the rank first and so does not ask for a face with
// it.
constexpr Card kJoker{-1, 0};

// The panel, and the page area inside it.
constexpr float kPanelW = 1180, kPanelH = 650;
// The page area ends at x 1140, as far from the right edge as from the left, and at y 562, just
// above the line at 576. The tabs end at y 74, above its top.
constexpr float kPageX = 40, kPageY = 96, kPageW = 1100, kPageH = 466;
constexpr float kCardW = 44, kCardH = 62;

// Holds bare pointers, so the texts must outlive it; string literals do, and copying rows into a
// vector copies no text.
struct Row {
    const char* term;
    const char* text;
};

// BuildHelpPanel gives each of these nine rows a ninth of the page height, about 51.8. A tenth row
// would start at the page's bottom edge, so the divisor there has to change with the table.
const Row kRoundRows[] = {
    {"Boot", "Every player puts the boot into the pot and is dealt three cards face down."},
    {"Blind", "You play without looking at your cards and put in the current stake."},
    {"See",
     "Look at your cards. From then on you play Chaal: a seen player puts in twice the stake of a "
     "blind player."},
    {"Double",
     "Doubles the stake for you and every player after you, while a seen chaal stays within the "
     "table's chaal limit; Half takes it back before you bet (+ and - at an online table)."},
    {"Pack", "Give up the round. What you have put in stays in the pot."},
    {"Side Show",
     "Once you have seen, ask the player before you, if he has seen too, to compare hands. It "
     "costs one chaal; the weaker hand packs."},
    {"Show",
     "With two players left, pay one chaal and both hands are shown: the better hand takes the "
     "pot."},
    {"Pot limit",
     "The pot never passes the table's pot limit: the bet that reaches it is cut to fill the pot, "
     "every hand still in is shown and the best takes the pot (equal best hands share it)."},
    {"Your turn", "The ring around a seat shows the time left for its turn."},
};

struct CardRow {
    const char* term;
    std::array<Card, 3> cards;
    const char* text;
};

// Best first, as the hands are compared.
const CardRow kHandRows[] = {
    {"Trail",
     {{{12, 1}, {12, 3}, {12, 4}}},
     "Three cards of one rank. Three Aces are the best hand of all."},
    {"Pure Sequence",
     {{{10, 3}, {11, 3}, {12, 3}}},
     "Three in a row of one suit. Q-K-A is the highest; A-2-3 is no sequence, but Ace high."},
    {"Sequence", {{{2, 2}, {3, 3}, {4, 1}}}, "Three in a row, suits mixed."},
    {"Colour", {{{0, 4}, {5, 4}, {9, 4}}}, "Three of one suit, not in a row."},
    {"Pair",
     {{{11, 1}, {11, 2}, {3, 3}}},
     "Two of one rank: the higher pair wins, then the higher odd card."},
    {"High Card",
     {{{12, 2}, {7, 4}, {2, 1}}},
     "Anything else: the highest card decides, then the next, then the last."},
};

// The rows run from the strongest result to the weakest, so the first that fits a hand counts. The
// Five and Six of Hearts are also of one suit, but fit "In a row" first and make a pure sequence,
// not a colour.
const CardRow kJokerRows[] = {
    {"Pair", {{{11, 1}, {11, 3}, kJoker}}, "Two of one rank: the joker makes a trail."},
    {"In a row",
     {{{3, 3}, {4, 3}, kJoker}},
     "Two in a row or one apart: a sequence, pure when they share a suit (here 5-6-7 of Hearts)."},
    {"One apart", {{{10, 2}, {12, 4}, kJoker}}, "Queen and Ace: the joker is the King between."},
    {"One suit",
     {{{2, 2}, {8, 2}, kJoker}},
     "Of one suit, too far apart for a row: a colour with the Ace (the King beside an Ace)."},
    {"Anything else", {{{1, 4}, {7, 1}, kJoker}}, "A pair of the higher card (here two Nines)."},
};

// Best first at a Muflis table: the lowest hand of each class, the classes turned round.
const CardRow kMuflisRows[] = {
    {"High Card",
     {{{3, 1}, {1, 3}, {0, 4}}},
     "The best hand of all: the lowest High Card, 5-3-2 of mixed suits."},
    {"Pair", {{{0, 1}, {0, 3}, {1, 4}}}, "Then the Pairs, the lowest first."},
    {"Colour", {{{0, 2}, {1, 2}, {3, 2}}}, "Then the Colours."},
    {"Sequence", {{{0, 4}, {1, 1}, {2, 3}}}, "Then the Sequences: 2-3-4 beats 3-4-5."},
    {"Pure Sequence", {{{0, 3}, {1, 3}, {2, 3}}}, "Then the Pure Sequences."},
    {"Trail",
     {{{12, 1}, {12, 3}, {12, 4}}},
     "A Trail loses to every other hand; three Aces are the worst hand of all."},
};

// The first card of each row, {5, 2}, is the Seven of Clubs, the Hukam rank the page's
// introduction names; change both together. It is drawn with its own face, not as a joker, so the
// reader can see which card is wild. The results again go from strongest to weakest.
const CardRow kHukamRows[] = {
    {"With a pair", {{{5, 2}, {11, 1}, {11, 3}}}, "A trail (here three Kings)."},
    {"In a row",
     {{{5, 2}, {7, 4}, {8, 1}}},
     "Two in a row or one apart: a sequence (here 9-10-J)."},
    {"One suit", {{{5, 2}, {1, 3}, {9, 3}}}, "Two of one suit: a colour in their suit."},
    {"Anything else", {{{5, 2}, {2, 4}, {10, 1}}}, "A pair of the higher card (here two Queens)."},
};

// Adds a wrapped text as wide as the page. The height comes from the caller and is not measured
// from the text, so a longer text may need a larger h and whatever stands below moved down.
Text& Paragraph(UiBuilder& b, const std::string& name, GameObject* page, float y, float h,
                const std::string& text) {
    Text& t = b.LabelNode(name, page, 0, y, kPageW, h, text, 22, kWhite, Text::Align::Left);
    t.wrap = true;
    return t;
}

// Lays out a gold term on the left and its wrapped text on the right, from x 210 to the page's
// edge. The row number goes into the node names, as in "HelpRound0Term" and "HelpRound0Text",
// which keeps them distinct within the page.
void TermRows(UiBuilder& b, const std::string& name, GameObject* page, float y0, float rowH,
              const std::vector<Row>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = y0 + rowH * static_cast<float>(i);
        const std::string n = name + std::to_string(i);
        b.LabelNode(n + "Term", page, 0, y, 200, rowH, rows[i].term, 22, kGold, Text::Align::Left,
                    true);
        Text& t = b.LabelNode(n + "Text", page, 210, y, kPageW - 210, rowH, rows[i].text, 20,
                              kWhite, Text::Align::Left);
        t.wrap = true;
    }
}

// Like TermRows, with three pictures between term and text: cards 44 wide at x 220, 270 and 320,
// the last ending at 364, before the text at 400.
void CardRows(UiBuilder& b, const std::string& name, GameObject* page, float y0, float rowH,
              const std::vector<CardRow>& rows) {
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = y0 + rowH * static_cast<float>(i);
        const std::string n = name + std::to_string(i);
        b.LabelNode(n + "Term", page, 0, y, 210, rowH, rows[i].term, 22, kGold, Text::Align::Left,
                    true);
        for (size_t c = 0; c < 3; ++c) {
            const Card card = rows[i].cards[c];
            // The joker must be sorted out before CardFace is called, since its rank of -1 is not
            // a card's rank.
            const std::string sprite =
                card.rank < 0 ? art::kCardJoker : art::CardFace(card.rank, card.suit);
            // Centres the card in its row: a row of 66 leaves (66 - 62) / 2 = 2 above and below. A
            // row lower than kCardH would make the cards of neighbouring rows overlap.
            b.Pic(n + "Card" + std::to_string(c), page, 220 + 50.0f * static_cast<float>(c),
                  y + (rowH - kCardH) / 2, kCardW, kCardH, sprite);
        }
        Text& t = b.LabelNode(n + "Text", page, 400, y, kPageW - 400, rowH, rows[i].text, 21,
                              kWhite, Text::Align::Left);
        t.wrap = true;
    }
}

// A page of card rows, with a paragraph above (introH high) and a line below when given.
struct CardPage {
    // Prefix of the page's node names, so it should differ from page to page: "HelpJoker" gives
    // "HelpJoker0Card2".
    const char* name;
    const char* intro;
    // Used only when there is an intro; it also sets where the rows begin.
    float introH;
    float rowH;
    std::vector<CardRow> rows;
    const char* after;
};

// The rows start 4 below the intro, or at the top without one. The closing line stands at a fixed
// y of 430, so the rows must end before it: Joker 94 + 5 * 66, Muflis 40 + 6 * 64 and Hukam 136 +
// 4 * 72 each come to 424. A row added to one of these pages needs a smaller rowH or introH.
void BuildCardPage(UiBuilder& b, GameObject* page, const CardPage& card) {
    const std::string name = card.name;
    if (card.intro != nullptr) Paragraph(b, name + "Text", page, 0, card.introH, card.intro);
    CardRows(b, name, page, card.intro != nullptr ? card.introH + 4 : 0, card.rowH, card.rows);
    if (card.after != nullptr) Paragraph(b, name + "After", page, 430, 36, card.after);
}

// With neither intro nor closing line, the six rows share the whole page height, about 77.7 each.
const CardPage kHandsPage{
    "HelpHand", nullptr, 0, kPageH / 6, {std::begin(kHandRows), std::end(kHandRows)}, nullptr};

const CardPage kJokerPage{
    "HelpJoker",
    "At a Joker table the third card of every hand is a joker. It becomes the card that makes the "
    "best hand with the first two, so every hand is a pair or better; the hands then rank as on "
    "the Hands page.",
    90,
    66,
    {std::begin(kJokerRows), std::end(kJokerRows)},
    "Your third card shows as the joker; at the result it shows the card it became."};

const CardPage kMuflisPage{
    "HelpMuflis",
    "Muflis: the lowest hand wins. The hands rank the other way round, best first:",
    36,
    64,
    {std::begin(kMuflisRows), std::end(kMuflisRows)},
    "Blind, See, Chaal, Pack, Side Show and Show work as at every table."};

const CardPage kHukamPage{
    "HelpHukam",
    "Every round has a Hukam rank, shown at your seat. Every card of that rank is wild: before "
    "the hands are compared it is changed to complete the hand. Two Hukam cards make a trail of "
    "the third card's rank, three make three Aces. One Hukam card, with the other two (here the "
    "Hukam rank is the Seven):",
    132,
    72,
    {std::begin(kHukamRows), std::end(kHukamRows)},
    "Once you have seen your cards, your Hukam cards show as jokers."};

}  // namespace

GameObject* BuildHelpPanel(UiBuilder& b, GameObject* parent, HelpPlace place,
                           std::function<void(HelpPages&)> close) {
    GameObject* cover = b.Cover("HelpObj", parent);
    GameObject* content = b.CentredPanel("HelpContent", cover, kPanelW, kPanelH, "", "");
    // The animation sits on the inner panel, not on the cover. Its name and its 0.3 seconds are
    // repeated in the MenuPanel fields below and must be kept equal to them.
    UiBuilder::ShowHide(content, "HelpAnim", AnimEffect::ScaleIn, AnimEffect::ScaleOut, 0.3f);
    auto& panel = cover->AddComponent<engine::MenuPanel>();
    panel.param = "HelpAnim";
    panel.hideSeconds = 0.3f;
    panel.animated = content;
    auto& help = cover->AddComponent<HelpPages>();
    help.tabSkin = engine::Sprite{art::kButtonGrey};
    help.tabOpenSkin = engine::Sprite{art::kButtonGreen};

    struct PageEntry {
        const char* name;
        const char* tab;
        const CardPage* cards;  // none: the round page
    };
    // The position here is the page number passed to ShowHelpPage and the index into tabs and
    // pages, so the order matters. There must be kPageCount entries: a missing one would be
    // zero-filled, and its null name would be added to a string.
    const PageEntry pages[HelpPages::kPageCount] = {
        {"Round", "How to Play", nullptr}, {"Hands", "Hands", &kHandsPage},
        {"Joker", "Joker", &kJokerPage},   {"Muflis", "Muflis", &kMuflisPage},
        {"Hukam", "Hukam", &kHukamPage},
    };
    for (int i = 0; i < HelpPages::kPageCount; ++i) {
        const auto at = static_cast<size_t>(i);
        // Tabs are 208 wide at steps of 226, which leaves gaps of 18; the fifth runs from 934 to
        // 1142, inside the panel's 1180. The click handler copies i, because the loop variable is
        // gone by the time of a click.
        help.tabs[at] = b.Button(std::string("HelpTab") + pages[i].name, content,
                                 30 + 226.0f * static_cast<float>(i), 20, 208, 54, art::kButtonGrey,
                                 pages[i].tab, 24, [&help, i] { help.ShowHelpPage(i); });
        // All pages fill the same area, so they would be drawn over each other if more than one
        // were on.
        GameObject* page = b.Node(std::string("HelpPage") + pages[i].name, content, kPageX, kPageY,
                                  kPageW, kPageH);
        if (pages[i].cards != nullptr)
            BuildCardPage(b, page, *pages[i].cards);
        else
            TermRows(b, "HelpRound", page, 0, kPageH / 9,
                     {std::begin(kRoundRows), std::end(kRoundRows)});
        help.pages[at] = page;
    }

    b.Pic("HelpLine", content, kPageX, 576, kPageW, 2, "", Color{1, 1, 1, 0.3f});
    const char* note = place == HelpPlace::OfflineTable
                           ? "The round waits while this help is open."
                           : "The round goes on while you read: the other players do not wait.";
    // The note may reach x 940; the close button starts at 1180 - 190 = 990 and ends level with
    // the page area at 1140.
    help.tableNote = b.Node("HelpTableNote", content, kPageX, 588, 900, 50);
    b.Label(help.tableNote, note, 22, kSoftRed, Text::Align::Left, true);
    // close is copied into the handler because the parameter ends with this call. help is held by
    // reference, as it lives on the cover above this button.
    b.Button("HelpCloseBtn", content, kPanelW - 190, 588, 150, 50, art::kButtonRed, "Close", 24,
             [&help, close] { close(help); });
    // Picks the page seen at the first opening; without it no page would have been chosen here.
    help.ShowHelpPage(HelpPages::kRound);
    cover->SetActive(false);
    return cover;
}

}  // namespace tp
