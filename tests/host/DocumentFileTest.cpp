// Document files: save, reopen, save as, open a copy, and malformed files.
#include "KernelFixture.h"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <iterator>

#include "host/DocumentData.h"
#include "host/StyleInfo.h"

namespace DocumentFileTest {

using namespace kernel_test;

namespace {

// The process ID in the name keeps test runs at the same time apart. Nothing is created here, and
// the tests remove the files they make.
std::string tempPath(const std::string& name)
{
    return (std::filesystem::temp_directory_path() /
            ("kova-host-" + std::to_string(::getpid()) + "-" + name)).string();
}

// Binary mode keeps line ends as given. The stream is a temporary that closes at the end of the
// statement, so the text is in the file on return. A failed write is not reported.
void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Runs the call on a thread with a 256 KiB stack, so that a reader that spends a stack frame per
// level of nesting fails on the files below, not only on far deeper ones.
bool onSmallStack(std::function<void()> call)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // The size has to be in the attributes before the thread is created; a running thread's stack
    // cannot be set this way.
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    // The thread function captures nothing, as only such a lambda converts to the plain function
    // pointer that pthread_create takes. The call travels as a pointer to the parameter, which
    // stays alive because the thread is joined before returning.
    const bool started = pthread_create(
                             &thread, &attributes,
                             [](void* arg) -> void* {
                                 (*static_cast<std::function<void()>*>(arg))();
                                 return nullptr;
                             },
                             &call) == 0;
    pthread_attr_destroy(&attributes);
    // Waiting here also means that whatever the call wrote through its references is complete when
    // the caller reads it. A thread that never started must not be joined.
    if (started)
        pthread_join(thread, nullptr);
    return started;
}

// Wraps the inner text in the given number of lists: nested(2) gives [[0]].
std::string nested(size_t depth, const std::string& inner = "0")
{
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

} // namespace

TEST_F(KernelTest, SaveReopenCompare)
{
    // The values are chosen to be hard to write and read back: letters beyond ASCII, a character
    // that takes two UTF-16 units, a very small negative number, quotes and a line break. The
    // middle item is deleted to leave a gap in the UIDs.
    addItem(*db, 1.5, u"Gr\u00f6\u00dfe \U0001F600");
    const UID deleted = addItem(*db, 0.1);
    addItem(*db, -2e-300, u"\"quoted\"\n");
    run([&](Command&) { db->deleteObject(deleted); });
    const std::string path = tempPath("save.json");
    std::string error;

    EXPECT_FALSE(session.saveDocument(*db, error));  // never saved: no file yet
    ASSERT_TRUE(session.saveDocumentAs(*db, path, error)) << error;
    EXPECT_FALSE(db->isModified());
    // Taken after the save and kept, to compare with the file read directly here and with the
    // document reopened at the end.
    const std::string text = DocumentFile::toText(*db);
    // Reading the file again gives the same document and the same text.
    auto reread = DocumentFile::read(path, session.registry(), session.commands().journal(), error);
    ASSERT_NE(reread, nullptr) << error;
    EXPECT_TRUE(reread->sameContent(*db));
    EXPECT_EQ(DocumentFile::toText(*reread), text);
    // The next UID is stored in the file and not worked out from the objects present, so the
    // number of a deleted object is not given out again.
    EXPECT_EQ(reread->nextUID(), db->nextUID());  // the deleted UID stays used

    // Opening a file that is open gives the open document; a copy is a second, untitled one.
    std::string openError;
    EXPECT_EQ(session.openDocument(path, openError), db);
    // The third argument asks for a copy. Without it, the call above returned the document already
    // open, even though both name the same path.
    Database* copy = session.openDocument(path, openError, true);
    ASSERT_NE(copy, nullptr) << openError;
    EXPECT_NE(copy, db);
    EXPECT_TRUE(copy->filePath().empty());
    EXPECT_TRUE(copy->sameContent(*db));
    // The gap survives the round trip: the deleted UID has no object in the copy either.
    EXPECT_EQ(copy->GetClass(deleted), kInvalidClass);
    session.closeDocument(copy);

    // Closed and opened again.
    session.closeDocument(db);
    // The closed document's pointer must not be used again, so db is set to the newly opened one
    // before the checks go on.
    db = session.openDocument(path, openError);
    ASSERT_NE(db, nullptr) << openError;
    EXPECT_EQ(db->name(), HostText::fromUTF8(DocumentFile::fileName(path)));
    EXPECT_EQ(DocumentFile::toText(*db), text);
    std::remove(path.c_str());
}

TEST_F(KernelTest, NewDocumentHasWorkspaceAndDefaultStyle)
{
    const DocumentData* document = db->query<DocumentData>(db->GetRootUID());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(db->GetClass(document->workspace), kDocWorkspaceBoss);
    EXPECT_EQ(db->GetClass(db->GetRootUID()), kDocBoss);
    // The search can match only at position 0, so this checks the start of the name and leaves the
    // number after it open.
    EXPECT_EQ(db->name().rfind(u"Untitled-", 0), 0u);
}

TEST_F(KernelTest, MalformedFilesAreRejectedWithAClearError)
{
    const std::string good = DocumentFile::toText(*db);
    struct Case {
        std::string text;
        std::string message;
    };
    // Each text breaks one rule, and the expected message is a part of the error. The last ones
    // pass the outer checks and fail deeper: at an unknown class, a UID not below nextUID (5 with
    // nextUID 3), a UID used twice, a component the class does not store, or a value of the wrong
    // kind.
    const Case cases[] = {
        {"", "not a document file"},
        {"{\"format\": \"kova-host-document\", ", "not a document file"},
        {"[1, 2]", "\"format\" must be"},
        {R"({"format":"kova-host-document","version":7,"root":1,"nextUID":2,"objects":[]})", "version"},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":2,"objects":{}})", "\"objects\" a list"},
        {R"({"format":"kova-host-document","version":1,"root":3,"nextUID":2,"objects":[]})", "\"root\" must be a UID below"},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[]})", "root object 1 is missing"},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":1,"class":"Nope"}]})",
         "object 1: unknown class \"Nope\""},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":1,"class":"TestSetValueCmd"}]})",
         "unknown class"},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":5,"class":"TestItem"}]})",
         "below \"nextUID\""},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":1,"class":"TestItem"},{"uid":1,"class":"TestItem"}]})",
         "object 1 appears twice"},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":1,"class":"TestItem","components":{"StyleInfo":{"name":"x"}}}]})",
         "has no persistent component \"StyleInfo\""},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":1,"class":"TestItem","components":{"TestScratch":{}}}]})",
         "has no persistent component \"TestScratch\""},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":1,"class":"TestItem","components":{"TestValue":{"value":"1","text":""}}}]})",
         "object 1, TestValue: \"value\" must be a number"},
        {R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":1,"class":"TestItem","components":{"Hierarchy":{"parent":-1,"children":[]}}}]})",
         "\"parent\" must be a UID"},
    };
    // A refused file must not leave a half-read document in the session, so the count is compared
    // after all the cases.
    const size_t openBefore = session.documents().size();
    for (const Case& c : cases) {
        const std::string path = tempPath("bad.json");
        writeFile(path, c.text);
        std::string error;
        EXPECT_EQ(session.openDocument(path, error), nullptr) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        // The error begins with the path, then a colon, then the reason, so a user with several
        // files can tell which one failed.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        std::remove(path.c_str());
    }
    EXPECT_EQ(session.documents().size(), openBefore);
    std::string error;
    EXPECT_EQ(session.openDocument(tempPath("missing.json"), error), nullptr);
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // A hand-written file may leave out components: they take their defaults.
    auto minimal = DocumentFile::fromText(
        R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,"objects":[{"uid":1,"class":"Document"},{"uid":2,"class":"TestItem","components":{"TestValue":{"value":4,"text":"x"}}}]})",
        session.registry(), session.commands().journal(), error);
    // Object 1 has no components at all and object 2 only one, yet the text is accepted.
    ASSERT_NE(minimal, nullptr) << error;
    EXPECT_EQ(minimal->query<TestValue>(2)->value, 4);
    EXPECT_FALSE(good.empty());
}

TEST_F(KernelTest, DeepNestingIsRefusedBeforeTheTreeIsBuilt)
{
    // Ends in a comma, so each case can go on with its own member.
    const std::string head = R"({"format":"kova-host-document","version":1,"root":1,"nextUID":3,)";
    const std::string document = R"({"uid":1,"class":"Document"})";
    // The outer object counts towards the bound. nested(511) inside it makes 512 levels and opens;
    // nested(512) makes 513 and is refused. The first case also shows that an unknown member is
    // accepted, while its nesting is still counted.
    const std::string refused = "nesting deeper than 512 levels";
    struct Case {
        std::string text;
        std::string message;  // empty: the file opens
    };
    // The document object is the first level.
    const Case cases[] = {
        {head + R"("ignored":)" + nested(511) + R"(,"objects":[)" + document + "]}", ""},
        {head + R"("ignored":)" + nested(512) + R"(,"objects":[)" + document + "]}", refused},
        {head + R"("ignored":)" + nested(100000) + R"(,"objects":[)" + document + "]}", refused},
        {head + R"("objects":[)" + document + "," + nested(100000) + "]}", refused},
        {head + R"("objects":[{"uid":2,"class":"TestItem","components":{"TestValue":{"value":)" +
             nested(100000, "{\"a\":{}}") + "}}}," + document + "]}",
         refused},
        // Unclosed: refused at the bound, not read to the end.
        {head + R"("ignored":)" + std::string(100000, '['), refused},
        {head + R"("ignored":)" + [] {
             // Builds 100000 objects inside one another, each the value of "a" in the one around
             // it, so that objects are shown to count as lists do.
             std::string objects;
             for (int i = 0; i < 100000; ++i)
                 objects += R"({"a":)";
             return objects + "0" + std::string(100000, '}');
         }() + R"(,"objects":[)" + document + "]}",
         refused},
    };
    for (const Case& c : cases) {
        // Declared outside the call so that the result outlives the small thread; the thread fills
        // both variables by reference and has ended before they are read.
        std::unique_ptr<Database> read;
        std::string error;
        // Stops the test if the thread could not be started, as the checks below would then judge
        // a call that was never made.
        ASSERT_TRUE(onSmallStack([&] { read = DocumentFile::fromText(c.text, session.registry(), session.commands().journal(), error); }));
        if (c.message.empty()) {
            EXPECT_NE(read, nullptr) << error;
        } else {
            EXPECT_EQ(read, nullptr);
            EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        }
    }
}

TEST_F(KernelTest, HighUIDsCostNoMoreThanTheirObjects)
{
    // A file whose UIDs run near the top of their range (say, from a long-lived document).
    std::string error;
    auto high = DocumentFile::fromText(
        R"({"format":"kova-host-document","version":1,"root":4000000000,"nextUID":4294967294,"objects":[{"uid":4000000000,"class":"Document"},{"uid":7,"class":"TestItem"}]})",
        session.registry(), session.commands().journal(), error);
    ASSERT_NE(high, nullptr) << error;
    // The file lists 4000000000 before 7, but the live UIDs come back in ascending order. Storage
    // laid out by UID would need billions of places for these two objects.
    EXPECT_EQ(high->liveUIDs(), (std::vector<UID>{7, 4000000000u}));
    // Both start as invalid, so the check on last passes only if an object was really created.
    UID last = kInvalidUID, none = kInvalidUID;
    run([&](Command&) {
        // Takes the file's nextUID, 4294967294, two below 2^32. The creation after it finds no UID
        // left and answers the invalid one instead of wrapping round to small numbers.
        last = high->createObject(kTestItemBoss);
        none = high->createObject(kTestItemBoss);  // the UIDs are used up
    });
    EXPECT_EQ(last, 4294967294u);
    EXPECT_EQ(none, kInvalidUID);
}

TEST_F(KernelTest, FailedSaveReportsAndLeavesTheDocumentUnsaved)
{
    std::string error;
    EXPECT_FALSE(session.saveDocumentAs(*db, "/nonexistent-folder/doc.json", error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
    // The path is taken over only by a save that worked, so the document still has no file.
    EXPECT_TRUE(db->filePath().empty());
}

// A link planted under the name of the save's temporary (to an existing file or to none) is
// never written through: the save is refused, the link's target keeps its bytes (or stays
// absent) and the file is not turned into the link. A regular temporary left by an interrupted
// save is replaced.
TEST_F(KernelTest, ASaveNeverWritesThroughALinkAtItsTemporary)
{
    // A save to this path goes through a temporary next to it, named with ".saving" added; the
    // links are planted under that name.
    const std::string file = tempPath("linked.json");
    const std::string victim = tempPath("victim.txt");
    const std::string absent = tempPath("absent.txt");
    writeFile(victim, "the user's");
    // One target exists and the other does not, which makes the second link a dangling one.
    // Opening such a link for writing would create its target.
    for (const std::string& target : {victim, absent}) {
        // Removes the link of the round before, not the file it points to; creating a link fails
        // if the name is taken.
        std::remove((file + ".saving").c_str());
        ASSERT_EQ(::symlink(target.c_str(), (file + ".saving").c_str()), 0);
        std::string error;
        EXPECT_FALSE(session.saveDocumentAs(*db, file, error)) << target;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
        // Had the save moved its temporary into place unchecked, the document's path would now be
        // the link itself.
        EXPECT_FALSE(std::filesystem::is_symlink(file)) << target;
        EXPECT_FALSE(std::filesystem::exists(absent)) << target;
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the user's");

    // The link to the absent target is still there. It has to go first, or writing the leftover
    // file would follow it and create that target.
    std::remove((file + ".saving").c_str());
    writeFile(file + ".saving", "left by an interrupted save");
    std::string error;
    EXPECT_TRUE(session.saveDocumentAs(*db, file, error)) << error;
    // The leftover is gone and the document's path is a regular file, so a save cut short does not
    // block later ones.
    EXPECT_FALSE(std::filesystem::exists(file + ".saving"));
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
    for (const std::string& path : {file, victim})
        std::remove(path.c_str());
}

} // namespace DocumentFileTest
