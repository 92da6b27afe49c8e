#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

// The example documents installed with the program: the index
// "examples.plist" (an XML property list) in the "BundledExamples" folder
// lists each file with its title. Read once; tests install their own list.
class ExampleDocuments {
public:
    struct ExampleDoc {
        // The tag of the example's menu item: its position, from 1, in the
        // index sorted by title, so skipped entries leave gaps.
        int menuTag = 0;
        QString basename;
        QString title;
        // The example's file.
        QString url;
        bool operator==(const ExampleDoc&) const = default;
    };

    struct ExampleIndexEntry {
        QString filename;
        QString title;
        bool operator==(const ExampleIndexEntry&) const = default;
    };
    struct ExampleIndexPlist {
        QList<ExampleIndexEntry> examples;
        bool operator==(const ExampleIndexPlist&) const = default;
    };

    explicit ExampleDocuments(QList<ExampleDoc> examples = {});
    // The examples the index in the folder lists; none (and a log line)
    // when the index is missing or not of the expected shape.
    static ExampleDocuments fromFolder(const QString& folder);
    // The index from an XML property list; none when it is not one of the
    // expected shape (binary property lists are not read).
    static std::optional<ExampleIndexPlist> decodeIndex(const QByteArray& data);
    // "<program folder>/../share/vellumark/BundledExamples".
    static QString bundledExamplesFolder();

    static const ExampleDocuments& shared();
    static void setShared(ExampleDocuments examples);

    const QList<ExampleDoc>& examples() const { return m_examples; }
    std::optional<ExampleDoc> example(const QString& basename) const;
    std::optional<ExampleDoc> exampleWithTag(int menuTag) const;
    std::optional<QString> exampleURL(const std::optional<QString>& basename) const;
    std::optional<QString> exampleBasename(const QString& url) const;
    bool isExample(const QString& url) const { return exampleBasename(url).has_value(); }

private:
    QList<ExampleDoc> m_examples;
};

} // namespace vellumark
