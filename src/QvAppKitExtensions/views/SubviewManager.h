#pragma once

#include <ReZerere/collections/Identifiable.h>

#include <QHashFunctions>
#include <QList>
#include <QWidget>

#include <concepts>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace vellumark {

namespace detail {
struct SubviewIDHash {
    template <class T> std::size_t operator()(const T& value) const
    {
        if constexpr (requires { qHash(value); })
            return qHash(value);
        else
            return std::hash<T> {}(value);
    }
};
} // namespace detail

// Keeps one subview per model of a changing list: each update reuses the
// view of every model still there, has the factory make (and place) a view
// for each new model and takes away the views of models that are gone.
// Copies share the factory, the disposer and the pool of spare views, each
// with views of its own; the owner keeps one and stores it back after each
// update. Main thread only.
template <Identifiable Model, std::derived_from<QWidget> View> class SubviewManager {
public:
    using ID = IDOf<Model>;
    using Factory = std::function<View*(const Model&)>;
    using Disposer = std::function<void(View*)>;

    // A view taken away is deleted, once it has left its superview.
    explicit SubviewManager(Factory factory)
        : m_factory(std::move(factory))
        , m_disposer([](View* view) { delete view; })
    {
    }

    // Keeps up to reuseQueueSize views that leave (after the freezer cleaned
    // them) and hands the most recently kept one, through the defroster, to
    // the next new model; the rest are deleted.
    SubviewManager(int reuseQueueSize, Factory factory, std::function<void(View*, const Model&)> defroster,
        std::function<void(View*)> freezer)
    {
        auto pool = std::make_shared<Pool>();
        pool->limit = reuseQueueSize;
        m_factory
            = [pool, factory = std::move(factory), defroster = std::move(defroster)](const Model& model) {
                  if (pool->spare.empty())
                      return factory(model);
                  View* view = pool->spare.back();
                  pool->spare.pop_back();
                  defroster(view, model);
                  return view;
              };
        m_disposer = [pool, freezer = std::move(freezer)](View* view) {
            freezer(view);
            if (int(pool->spare.size()) < pool->limit)
                pool->spare.push_back(view);
            else
                delete view;
        };
    }

    // In no particular order.
    QList<View*> allViews() const
    {
        QList<View*> result;
        for (const auto& [id, view] : m_views)
            result.append(view);
        return result;
    }
    const std::unordered_map<ID, View*, detail::SubviewIDHash>& views() const { return m_views; }

    // The models' identifiers must be distinct. The updater configures every
    // view with its model, reused or new, in the models' order.
    template <class Models, class Updater> void update(const Models& models, Updater updater)
    {
        update(
            models, [](const Model& model) -> const Model& { return model; }, updater);
    }

    template <class Elements, class Unwrap, class Updater>
    void update(const Elements& elements, Unwrap unwrap, Updater updater)
    {
        std::unordered_map<ID, View*, detail::SubviewIDHash> old;
        old.swap(m_views);
        for (const auto& element : elements) {
            const Model& model = unwrap(element);
            const ID id = identifierOf(model);
            View* view = nullptr;
            if (auto found = old.find(id); found != old.end()) {
                view = found->second;
                old.erase(found);
            } else {
                view = m_factory(model);
            }
            m_views[id] = view;
            updater(view, element);
        }
        for (const auto& [id, view] : old) {
            view->setParent(nullptr);
            m_disposer(view);
        }
    }

private:
    struct Pool {
        std::vector<View*> spare;
        int limit = 0;
        Pool() = default;
        Pool(const Pool&) = delete;
        ~Pool()
        {
            for (View* view : spare)
                delete view;
        }
    };

    Factory m_factory;
    Disposer m_disposer;
    std::unordered_map<ID, View*, detail::SubviewIDHash> m_views;
};

} // namespace vellumark
