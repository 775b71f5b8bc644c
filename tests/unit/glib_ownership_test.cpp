#include <gio/gio.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/gio_async.h"
#include "core/glib_error.h"
#include "core/gobject_ptr.h"
#include "support/run_loop.h"
#include "support/test_env.h"

using namespace pelmora;

namespace {

// Counts the finalisation of one plain GObject through a weak reference.
struct Watched {
    GObject* object = static_cast<GObject*>(g_object_new(G_TYPE_OBJECT, nullptr));
    bool finalised = false;
    Watched() {
        g_object_weak_ref(object, [](gpointer data, GObject*) { *static_cast<bool*>(data) = true; }, &finalised);
    }
    guint refs() const { return finalised ? 0 : object->ref_count; }
};

TEST(GObjectPtrTest, OwnsOneReferenceAndCopiesShareIt) {
    Watched w;
    {
        GObjectPtr<GObject> a(w.object);  // takes over the creation reference
        EXPECT_EQ(w.refs(), 1u);
        {
            GObjectPtr<GObject> b = a;
            GObjectPtr<GObject> c = GObjectPtr<GObject>::ref(w.object);
            EXPECT_EQ(w.refs(), 3u);
            GObjectPtr<GObject> d = std::move(b);
            EXPECT_FALSE(b);
            EXPECT_EQ(d.get(), w.object);
            EXPECT_EQ(w.refs(), 3u);
            c = d;  // assigning drops c's own reference and takes d's
            EXPECT_EQ(w.refs(), 3u);
            c = GObjectPtr<GObject>();
            EXPECT_EQ(w.refs(), 2u);
        }
        EXPECT_EQ(w.refs(), 1u);
        EXPECT_FALSE(w.finalised);
    }
    EXPECT_TRUE(w.finalised);
}

TEST(GObjectPtrTest, SelfAssignmentKeepsTheObject) {
    Watched w;
    GObjectPtr<GObject> a(w.object);
    auto& same = a;
    a = same;
    EXPECT_EQ(w.refs(), 1u);
    EXPECT_EQ(a.get(), w.object);
}

// A real GIO pair: g_file_load_contents_async / _finish.
Task<std::string> loadContents(GFile* file, GCancellable* cancel) {
    co_return co_await gioAsync<std::string>(
        [&](GAsyncReadyCallback cb, gpointer data) { g_file_load_contents_async(file, cancel, cb, data); },
        [](GObject* source, GAsyncResult* result) {
            char* bytes = nullptr;
            gsize size = 0;
            GError* error = nullptr;
            if (!g_file_load_contents_finish(G_FILE(source), result, &bytes, &size, nullptr, &error))
                throw GLibError(error);
            GCharPtr owned(bytes);
            return std::string(owned.get(), size);
        });
}

struct LoadRow {
    const char* name;
    bool create;        // write the file first
    bool cancelBefore;  // cancel before the call starts
    std::optional<std::string> contents;
    int errorCode;  // G_IO_ERROR code when it fails
};

void PrintTo(const LoadRow& r, std::ostream* os) { *os << r.name; }

class GioAsyncTest : public testing::TestWithParam<LoadRow> {};

TEST_P(GioAsyncTest, ResumesWithTheFinishResultOrItsError) {
    const auto& row = GetParam();
    std::string path = test::useFreshDataDir() + "/file.txt";
    if (row.create) std::ofstream(path, std::ios::binary) << "line one\nline two";
    GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
    GObjectPtr<GCancellable> cancel(g_cancellable_new());
    if (row.cancelBefore) g_cancellable_cancel(cancel.get());

    if (row.contents) {
        EXPECT_EQ(test::runTask(loadContents(file.get(), cancel.get())), *row.contents);
        return;
    }
    try {
        test::runTask(loadContents(file.get(), cancel.get()));
        ADD_FAILURE() << "no error";
    } catch (const GLibError& e) {
        EXPECT_EQ(e.domain(), G_IO_ERROR);
        EXPECT_EQ(e.code(), row.errorCode) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calls, GioAsyncTest,
    testing::Values(LoadRow{"Contents", true, false, std::string("line one\nline two"), 0},
                    LoadRow{"MissingFile", false, false, std::nullopt, G_IO_ERROR_NOT_FOUND},
                    LoadRow{"Cancelled", true, true, std::nullopt, G_IO_ERROR_CANCELLED}),
    [](const auto& info) { return info.param.name; });

}  // namespace
