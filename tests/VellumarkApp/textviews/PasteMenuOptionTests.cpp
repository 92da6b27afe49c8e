/*
 * Builds a small menu bar with plain and rich paste items and checks that the option object shows
 * just the one differing from what ordinary paste gives. Items are matched by the selector bound
 * to them, and a change of the shared preference must reach them without the object being rebuilt.
 */
#include <VellumarkApp/textviews/PasteMenuOptionSkullduggery.h>

#include <VellumarkCore/editing/ActionBinding.h>
#include <VellumarkCore/preferences/Preferences.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

using namespace vellumark;

namespace VELLUMARK_FILE_SCOPE {

TEST(PasteMenuOption, MenuOffersTheFlavourPasteDoesNotGiveAndFollowsThePreference)
{
    Preferences& preferences = Preferences::shared();
    const bool kept = preferences.pasteAsPlainText();
    preferences.setPasteAsPlainText(true);

    QMenuBar bar;
    QMenu* edit = bar.addMenu(QStringLiteral("Edit"));
    QMenu* more = edit->addMenu(QStringLiteral("More"));
    // Uses the selector as the title too, since only the bound selector matters here.
    const auto item = [](QMenu* menu, const char* selector) {
        QAction* action = menu->addAction(QString::fromLatin1(selector));
        ActionBinding::setSelector(action, QString::fromLatin1(selector));
        return action;
    };
    QAction* plain = item(more, "pasteAsPlainText:");
    QAction* rich = item(more, "pasteAsRichText:");
    // Comes after the "More" submenu in the Edit menu, so a walk in menu order meets the rich item
    // inside "More" first and this one second.
    QAction* laterRich = item(edit, "pasteAsRichText:");
    // Created once the items are in place; the checks that follow directly expect them to be in
    // line already.
    new PasteMenuOptionSkullduggery(&bar, preferences);

    // Ordinary paste is plain at this point, so the plain item would only duplicate it.
    EXPECT_FALSE(plain->isVisible());
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_TRUE(rich->isVisible());
    EXPECT_TRUE(laterRich->isVisible()) << "only the first item of each action is kept in line";

    preferences.setPasteAsPlainText(false);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_TRUE(plain->isEnabled());
    EXPECT_FALSE(rich->isVisible());

    preferences.setPasteAsPlainText(kept);
}

} // namespace
