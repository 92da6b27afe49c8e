/*
 * Checks the path a command takes from a widget through its parents and on through explicitly
 * linked objects, and who ends up handling it. A small window is linked to a controller and a
 * document, which stand for the two ways of answering: invokable methods found by name, and the
 * SelectorResponder interface. Tests walk the chain, ask who responds to a selector, send it and
 * read what the two recorded. The last test covers how keyboard focus decides which widgets count
 * as being on a window's chain.
 */
#include <QvAppKitExtensions/responders/ResponderChain.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vellumark {

// A responder that answers by invokable methods and records what it got.
class RecordingController : public QObject {
    Q_OBJECT

public:
    QList<std::pair<QString, QObject*>> received;

    // A method with one argument answers to its name plus a colon, here copy:, while reload
    // without an argument answers to the bare name.
    Q_INVOKABLE void copy(QObject* sender) { received.append({ QStringLiteral("copy:"), sender }); }
    Q_INVOKABLE void reload() { received.append({ QStringLiteral("reload"), nullptr }); }

Q_SIGNALS:
    // Has the same shape as an action, which lets a test show that signals are not matched.
    void changed(QObject* sender);
};

// A responder that answers through the selector interface.
class TableResponder : public QObject, public SelectorResponder {
public:
    // Filled in by a test, so what this responder answers to can change between two sends.
    QStringList answers;
    QStringList performed;
    bool respondsToSelector(const QString& selector) const override { return answers.contains(selector); }
    void performSelector(const QString& selector, QObject*) override { performed.append(selector); }
};

namespace VELLUMARK_FILE_SCOPE {

using namespace Qt::StringLiterals;

// window > content > button, then the window's controller and the document.
struct Window {
    // Has to be declared before content, and content before button, because their initialisers use
    // the earlier member. The window is destroyed last and deletes both widgets as its children.
    QWidget window;
    QWidget* content = new QWidget(&window);
    QPushButton* button = new QPushButton(u"OK"_s, content);
    RecordingController controller;
    TableResponder document;

    Window()
    {
        // Parent widgets lead up to the window; from there the chain continues only through these
        // explicit links.
        Responders::setNextResponder(&window, &controller);
        Responders::setNextResponder(&controller, &document);
    }
};

TEST(ResponderChain, WalksFromAButtonToTheDocument)
{
    Window w;
    EXPECT_EQ(responderChain(w.button).toList(),
        (QList<QObject*> { w.button, w.content, &w.window, &w.controller, &w.document }));
    ResponderChain chain(w.button);
    // Returns the current responder and then moves on, so the first call gives the button itself.
    EXPECT_EQ(chain.next(), w.button);
    EXPECT_EQ(chain.next(), w.content);
    // Two calls have moved the chain on to the window. Three responders remain, and dropping them
    // leaves none.
    EXPECT_EQ(chain.dropFirst(3).next(), nullptr);
}

TEST(ResponderChain, DropFirst)
{
    Window w;
    const ResponderChain chain(w.button);
    // Works on a const chain: dropFirst returns a new chain and leaves this one at the button, so
    // the counts below do not add up.
    EXPECT_EQ(chain.dropFirst(0).current(), w.button);
    // A negative count drops nothing, and a count beyond the five responders gives an empty chain.
    EXPECT_EQ(chain.dropFirst(-2).current(), w.button);
    EXPECT_EQ(chain.dropFirst(2).current(), &w.window);
    EXPECT_EQ(chain.dropFirst(10).current(), nullptr);
}

TEST(ResponderChain, FindsTheFirstThatResponds)
{
    Window w;
    // Both controller and document answer copy:, and the controller wins because it comes first.
    // The document is reached for print: alone.
    w.document.answers = { u"copy:"_s, u"print:"_s };
    EXPECT_EQ(responderChain(w.button).nextResponder(u"copy:"_s), &w.controller);
    EXPECT_EQ(responderChain(w.button).nextResponder(u"print:"_s), &w.document);
    // The object the chain starts from is asked as well.
    EXPECT_EQ(responderChain(&w.controller).nextResponder(u"reload"_s), &w.controller);
    EXPECT_EQ(responderChain(w.button).nextResponder(u"absent:"_s), nullptr);
    // A selector takes its argument by its colon; signals are no actions.
    EXPECT_EQ(responderChain(&w.controller).nextResponder(u"reload:"_s), nullptr);
    EXPECT_EQ(responderChain(&w.controller).nextResponder(u"changed:"_s), nullptr);
}

TEST(ResponderChain, SendGoesToTheTargetWithTheSenderOrTheApplication)
{
    Window w;
    QObject sender;
    EXPECT_EQ(responderChain(w.button).send(u"copy:"_s, &sender), &w.controller);
    // Without a sender, the application object is passed in its place, as the second record shows.
    EXPECT_EQ(responderChain(w.button).send(u"copy:"_s), &w.controller);
    ASSERT_EQ(w.controller.received.size(), 2);
    EXPECT_EQ(w.controller.received[0].second, &sender);
    EXPECT_EQ(w.controller.received[1].second, QCoreApplication::instance());

    w.document.answers = { u"print:"_s };
    EXPECT_EQ(responderChain(w.button).send(u"print:"_s), &w.document);
    EXPECT_EQ(w.document.performed, QStringList { u"print:"_s });

    EXPECT_EQ(responderChain(w.button).send(u"absent:"_s), nullptr);
    // A selector that nobody answers returns null and leaves the earlier records as they were.
    EXPECT_EQ(w.controller.received.size(), 2);
}

TEST(ResponderChain, DeletedLinkEndsTheChain)
{
    QWidget window;
    auto* controller = new QObject;
    Responders::setNextResponder(&window, controller);
    // The link has to notice the deletion. A plain stored pointer would dangle, and the walk would
    // follow it.
    delete controller;
    EXPECT_EQ(responderChain(&window).toList(), QList<QObject*> { &window });
}

TEST(FirstResponder, FocusInsideAViewPutsItOnTheChain)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* scroll = new QScrollArea;
    auto* text = new QTextEdit;
    scroll->setWidget(text);
    auto* field = new QLineEdit;
    layout->addWidget(scroll);
    layout->addWidget(field);
    window.show();

    text->setFocus();
    // The scroll area does not have the focus itself; it counts because the focused text edit lies
    // inside it.
    EXPECT_TRUE(qv_isInResponderChainOfWindow(scroll));
    EXPECT_TRUE(qv_isInResponderChainOfWindow(text));
    EXPECT_FALSE(qv_isInResponderChainOfWindow(field));
    // The chain runs from the focused widget up to and including the window.
    EXPECT_TRUE(qv_responderChainContains(&window, &window));
    EXPECT_EQ(qv_firstResponderExcludingFieldEditor(&window), text);

    field->setFocus();
    EXPECT_FALSE(qv_isInResponderChainOfWindow(scroll));
    EXPECT_EQ(qv_firstResponderExcludingFieldEditor(&window), field);

    // Has no focused widget, so there is no chain to be on, and even the window itself is not
    // contained.
    QWidget alone;
    EXPECT_FALSE(qv_isInResponderChainOfWindow(&alone));
    EXPECT_FALSE(qv_responderChainContains(&alone, &alone));
}

} // namespace
} // namespace vellumark

#include "ResponderChainTests.moc"
