#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vellumark {

// The built-in example documents. The application ships none yet; the list
// is read from the "examples" folder beside the program when there is one,
// and tests install their own.
class ExampleDocuments {
public:
    struct ExampleDoc {
        int menuTag = 0;
        QString basename;
        QString title;
        // The example's file.
        QString url;
        bool operator==(const ExampleDoc&) const = default;
    };

    explicit ExampleDocuments(QList<ExampleDoc> examples = {});

    static const ExampleDocuments& shared();
    static void setShared(ExampleDocuments examples);

    const QList<ExampleDoc>& examples() const { return m_examples; }
    std::optional<ExampleDoc> example(const QString& basename) const;
    std::optional<ExampleDoc> exampleWithTag(int menuTag) const;
    std::optional<QString> exampleBasename(const QString& url) const;
    bool isExample(const QString& url) const { return exampleBasename(url).has_value(); }

private:
    QList<ExampleDoc> m_examples;
};

} // namespace vellumark
