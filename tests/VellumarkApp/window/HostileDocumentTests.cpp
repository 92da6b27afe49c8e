/*
 * Opens awkward timeline files through the document controller and checks that each ends in a
 * laid-out window with the expected numbers of sections and events, or in an error and no
 * document. The opening reports through a callback; openShown waits for it and returns an Outcome,
 * which both the stored cases and the generated deep chain then judge. The encryption cache is
 * emptied before each stored case, so that nothing kept there by an earlier one can change the
 * result.
 */
#include "VellumarkApp/window/WindowTestSupport.h"

#include <VellumarkApp/files/DocumentEncryptionCache.h>

#include <VellumarkCore/editing/EditingContext.h>
#include <VellumarkCore/module/VellumarkNSErrors.h>

#include <QFile>

#include <gtest/gtest.h>

using namespace vellumark;
using namespace vellumark::test;

namespace VELLUMARK_FILE_SCOPE {

// What the opening callback delivered. Only finished tells that it has run, since document and
// error both start out empty.
struct Outcome {
    bool finished = false;
    std::shared_ptr<TimelineNSDocument> document;
    std::optional<Error> error;
};

// Opens the file as the program does, in a window, and waits until the
// opening ends and, with a document, until its timeline is laid out.
Outcome openShown(TimelineDocumentController& controller, const QString& path)
{
    // Shared with the callback instead of being a plain local: if the wait gives up and this
    // function returns, a late callback still writes to living memory.
    auto outcome = std::make_shared<Outcome>();
    controller.openDocument(path, true,
        [outcome](std::shared_ptr<TimelineNSDocument> document, bool, const std::optional<Error>& error) {
            outcome->document = std::move(document);
            outcome->error = error;
            outcome->finished = true;
        });
    // EXPECT is used because ASSERT cannot return from a function with a result. After a timeout
    // the empty Outcome goes back to the caller, whose own ASSERT on the document or the error
    // then ends the test.
    EXPECT_TRUE(runUntil([outcome] { return outcome->finished; })) << "opening did not end in time";
    if (outcome->document) {
        EXPECT_TRUE(outcome->document->window() && outcome->document->window()->isVisible());
        TimelineView* view = outcome->document->window()->timelineView();
        // The end of the opening does not mean that layout is done, so that is waited for
        // separately.
        EXPECT_TRUE(runUntil([view] {
            return view->layoutStatus().kind == TimelineView::LayoutStatus::Kind::fullyOperational;
        })) << "not laid out in time";
    }
    return *outcome;
}

// Files from anywhere: each opens in its window or ends in an error the user
// is shown, in bounded time, and never brings the program down.
struct HostileCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    QString file;
    // Sections and events the window holds; none: the opening fails.
    std::optional<std::pair<qsizetype, qsizetype>> contents;
};

// googletest finds this overload by argument-dependent lookup and prints the case by name instead
// of dumping its bytes.
void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileDocument : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override { DocumentEncryptionCache::shared().removeAll(); }

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
};

TEST_P(HostileDocument, OpensInItsWindowOrShowsAnError)
{
    const HostileCase& c = GetParam();
    // A password is on hand should one be asked for; the failing case checks that none was.
    prompts->passwords = { QStringLiteral("any") };
    const Outcome opened = openShown(controller, testDataPath(QStringLiteral("hostile/") + c.file));
    if (!c.contents) {
        EXPECT_FALSE(opened.document);
        ASSERT_TRUE(opened.error);
        EXPECT_FALSE(VellumarkNSErrors::encryptionParameters(*opened.error)) << "an error the openers show";
        EXPECT_TRUE(prompts->passwordAsks.isEmpty());
        EXPECT_TRUE(controller.documents().isEmpty());
        return;
    }
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription().toStdString() : "");
    const TimelineDocument& document = opened.document->ec().doc();
    EXPECT_EQ(document.sections().count(), c.contents->first);
    EXPECT_EQ(document.events().count(), c.contents->second);
}

// In contents the sections come first: the chain holds 2000 sections and 2 events, the siblings
// 2000 of each. The last case has no contents and so takes the error branch.
INSTANTIATE_TEST_SUITE_P(Files, HostileDocument,
    ::testing::Values(HostileCase { "deep_chain_of_2000", QStringLiteral("deep-chain-2000.vellumark"),
                          std::pair<qsizetype, qsizetype> { 2000, 2 } },
        HostileCase { "2000_siblings", QStringLiteral("wide-2000.vellumark"),
            std::pair<qsizetype, qsizetype> { 2000, 2000 } },
        HostileCase { "missing_media", QStringLiteral("missing-media.vellumark"),
            std::pair<qsizetype, qsizetype> { 1, 2 } },
        HostileCase { "zero_key_derivation_rounds", QStringLiteral("zero-rounds.vellumark"), std::nullopt }),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

// Sections nested 20,000 deep, made here rather than stored.
TEST(HostileDocumentDeepChain, TwentyThousandLevelsOpenInTheWindow)
{
    constexpr int depth = 20'000;
    QByteArray xml = "<?xml version=\"1.0\"?>\n<timeline version=\"4.2\" "
                     "xmlns=\"https://marrowby.com/xmlns/timeline/v1\">\n<content>\n";
    for (int i = 0; i < depth; ++i) {
        xml += "<section id=\"S" + QByteArray::number(i) + "\"";
        // S0 is the root and each later section names the one just before it, so a parent precedes
        // its child in the file. The chain ends at S19999, which holds the only event.
        if (i > 0)
            xml += " parent=\"S" + QByteArray::number(i - 1) + "\"";
        xml += "/>\n";
    }
    xml += "<event date=\"2020-01-01\" end=\"2020-01-05\" id=\"E1\" section=\"S" + QByteArray::number(depth - 1)
        + "\"/>\n</content>\n</timeline>\n";
    const QString path = QDir(makeScratchFolder(QStringLiteral("deep"))).filePath(QStringLiteral("deep.vellumark"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    // Closing flushes what QFile still buffers, so the opening below reads the whole document.
    file.close();

    ScriptedPromptsScope prompts;
    TimelineDocumentController controller;
    const Outcome opened = openShown(controller, path);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription().toStdString() : "");
    EXPECT_EQ(opened.document->ec().doc().sections().count(), depth);
    controller.removeDocument(opened.document);
}

} // namespace
