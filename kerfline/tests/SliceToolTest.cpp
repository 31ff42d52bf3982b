// kerfline-slice, run as a user runs it: files in, files and a summary out, and its exit codes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SectionArea.h"
#include "TestMeshes.h"

#ifdef KERFLINE_SLICE_TOOL

namespace {

namespace fs = std::filesystem;
using KerflineTest::OwnedMesh;

// exitCode stays -1 if the command could not be started or did not end by exiting, a value that no
// case expects. out holds standard output alone, because Tool sends standard error to /dev/null.
struct ToolRun {
    int exitCode = -1;
    std::string out;
};

// The tool is named relative to this test program, so no build folder is compiled in.
std::string ToolPath() {
    // The link leads to the running test binary, so the result does not depend on the working
    // directory. lexically_normal folds any ".." out of the joined path as text, without asking
    // the file system.
    return (fs::read_symlink("/proc/self/exe").parent_path() / KERFLINE_SLICE_TOOL)
        .lexically_normal()
        .string();
}

// Runs the tool through the shell and waits for it to end. Tests that need the text on standard
// error cannot use this and open their own pipe, as the reader test does.
ToolRun Tool(const std::string& arguments) {
    const std::string command = ToolPath() + " " + arguments + " 2>/dev/null";
    ToolRun run;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    // The stream is read to its end before pclose, so a tool with much to print neither blocks on
    // a full pipe nor loses its reader. A line longer than the buffer arrives in pieces, which are
    // joined again.
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.out += buffer;
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    // pclose returns a wait status, which holds an exit code only if the process exited. The -1 of
    // a pipe that never opened fails that check too, so both kinds of failure come out as -1.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A number or word after "key": in the one-line summary, the first such key after `after`.
std::string Field(const std::string& json, const std::string& key, const std::string& after = "") {
    // If `after` is given but absent, start is npos, the next search finds nothing and the result
    // is empty. The search is not bounded by the object that `after` names: if that object lacked
    // the key, the value of a later one would be returned.
    const std::size_t start = after.empty() ? 0 : json.find("\"" + after + "\"");
    const std::size_t at = json.find("\"" + key + "\":", start);
    if (at == std::string::npos) {
        return "";
    }
    // Skips the key, its two quotes and the colon. In {"cut":true} the match is at 1, so from is 1
    // + 3 + 3 = 7, where the value starts.
    const std::size_t from = at + key.size() + 3;
    // The value runs to the next comma or closing brace. Strings keep their quotes, so expected
    // values must include them, and a string with a comma in it would come back cut short.
    return json.substr(from, json.find_first_of(",}", from) - from);
}

// Gives each test a folder that exists before its body runs and is removed with all its files
// afterwards. Inputs and outputs are named through Path, so nothing lands in the working
// directory.
class SliceTool : public ::testing::Test {
protected:
    // A folder of this process's own: CTest runs each case as its own process, side by side.
    SliceTool() : dir(fs::path(::testing::TempDir()) / ("kerfline_slice_tool_" + std::to_string(getpid()))) {
        fs::create_directories(dir);
    }
    ~SliceTool() override {
        // The overload with an error code reports a failed removal there instead of throwing; an
        // exception leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // The torus as an OBJ file with its seam vertices shared, as modelling tools write it.
    OwnedMesh WriteTorus(const std::string& name) {
        // The generated torus repeats its first ring and the first vertex of each ring to close
        // the seams: 49 rows of 25, or 1225 vertices. The loops below fold them into 48 * 24 =
        // 1152 shared ones, and remap leads from old index to new.
        OwnedMesh torus = KerflineTest::Torus(48, 24);
        std::map<std::pair<int, int>, std::uint32_t> shared;
        OwnedMesh mesh;
        std::vector<std::uint32_t> remap(torus.positions.size());
        for (int r = 0; r <= 48; ++r) {
            for (int s = 0; s <= 24; ++s) {
                const auto v = static_cast<std::size_t>(r * 25 + s);
                // The remainders send the last row and column back to the first: r = 48, s = 24 is
                // old vertex 1224, but has the key (0, 0) and so gets new index 0. For a key
                // already present, emplace changes nothing and returns the earlier entry.
                auto [it, added] = shared.emplace(std::make_pair(r % 48, s % 24),
                                                  static_cast<std::uint32_t>(mesh.positions.size()));
                // A position is stored only along with a new key, which keeps the index just
                // handed out equal to the place of that position in the list.
                if (added) {
                    mesh.positions.push_back(torus.positions[v]);
                }
                remap[v] = it->second;
            }
        }
        mesh.submeshes.resize(1);
        for (std::uint32_t i : torus.submeshes[0]) {
            mesh.submeshes[0].push_back(remap[i]);
        }
        std::ofstream obj(Path(name));
        // Nine significant digits are enough for any float to survive the trip through decimal
        // text.
        obj.precision(9);
        for (const glm::vec3& p : mesh.positions) {
            obj << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
        }
        for (std::size_t j = 0; j < mesh.submeshes[0].size(); j += 3) {
            // OBJ counts vertices from 1, the index lists from 0.
            obj << "f " << mesh.submeshes[0][j] + 1 << ' ' << mesh.submeshes[0][j + 1] + 1 << ' '
                << mesh.submeshes[0][j + 2] + 1 << '\n';
        }
        // What the tool reads back: the positions as the file holds them.
        obj.close();
        // The file was closed first, so that all of it is on disk before it is read again. The v
        // lines come first and match the positions one to one, so the loop stops before the faces.
        std::ifstream back(Path(name));
        std::string tag;
        for (glm::vec3& p : mesh.positions) {
            back >> tag >> p.x >> p.y >> p.z;
        }
        return mesh;
    }

    fs::path dir;
};

// Compares the reported cap area with a section computed from the mesh without the slicer, then
// feeds an output file back in as input, and last shows that the default cap gives a different
// answer on the same torus.
TEST_F(SliceTool, ExactCutOfATorusGivesClosedHalvesAndTheExactSection) {
    const OwnedMesh torus = WriteTorus("torus.obj");
    // The vertex rings of the tube lie at heights 0.35 sin(15° k); 0.05 runs between two of them.
    const Kerfline::Plane plane(glm::vec3(0.0f, 0.05f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f));
    const ToolRun run = Tool(Path("torus.obj") + " --point 0 0.05 0 --normal 0 1 0 --cap exact --upper " +
                             Path("upper.ply") + " --lower " + Path("lower.obj"));
    // An assertion, not an expectation: without a summary the fields are empty, and std::stod
    // further down would throw on them.
    ASSERT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(Field(run.out, "cut"), "true") << run.out;
    EXPECT_EQ(Field(run.out, "closed", "upper"), "true") << run.out;
    EXPECT_EQ(Field(run.out, "closed", "lower"), "true") << run.out;
    const double section = KerflineTest::ExactSection(torus, plane).area;
    const double capArea = std::stod(Field(run.out, "capArea"));
    // The tolerance is relative, one millionth of the section, so it does not depend on the size
    // of the torus.
    EXPECT_NEAR(capArea, section, 1e-6 * section) << run.out;
    std::printf("%sexact section %.10f, relative difference %.1e\n", run.out.c_str(), section,
                std::abs(capArea - section) / section);
    EXPECT_GT(std::stoi(Field(run.out, "triangles", "upper")), 0);
    EXPECT_TRUE(fs::file_size(Path("upper.ply")) > 0 && fs::file_size(Path("lower.obj")) > 0);

    // The halves read back: cutting the lower one again just below its cap leaves a closed slab.
    const ToolRun again = Tool(Path("lower.obj") + " --point 0 0.04 0 --normal 0 1 0 --cap exact --upper " +
                               Path("slab.obj") + " --lower " + Path("rest.ply"));
    // The new plane at 0.04 lies below the first cap at 0.05, so the upper part is a slab 0.01
    // thick. It can only be closed if the first cap was written to lower.obj and read back joined
    // to the sides.
    ASSERT_EQ(again.exitCode, 0);
    EXPECT_EQ(Field(again.out, "closed", "upper"), "true") << again.out;
    EXPECT_EQ(Field(again.out, "closed", "lower"), "true") << again.out;

    // The convex cap closes the ring's hole over (about 1.3 of area): not closed, and too large.
    const ToolRun convex = Tool(Path("torus.obj") + " --point 0 0.05 0 --normal 0 1 0 --upper " +
                                Path("cu.obj") + " --lower " + Path("cl.obj"));
    ASSERT_EQ(convex.exitCode, 0);
    EXPECT_EQ(Field(convex.out, "closed", "lower"), "false");
    EXPECT_GT(std::stod(Field(convex.out, "capArea")), section + 1.0);
}

// The name becomes part of the test's name, so it must be unique in its list and hold only
// letters, digits and underscores.
struct ExitCase {
    const char* name;
    std::string arguments;  // IN is torus.obj in the test's folder, written first
    int exitCode;
};

// GoogleTest finds this through the namespace of the type. Without it, a failing case would be
// shown as a dump of the struct's bytes.
void PrintTo(const ExitCase& c, std::ostream* os) {
    *os << c.name;
}

class SliceToolExit : public SliceTool, public ::testing::WithParamInterface<ExitCase> {};

// Writes one good and two bad inputs, turns the bare file names of the case into paths in the
// test's folder, and compares the exit code alone.
TEST_P(SliceToolExit, NamesWhatIsWrong) {
    WriteTorus("torus.obj");
    {
        // The face names vertex 9 of 3. Both streams close at the end of this block, which flushes
        // them before the tool starts.
        std::ofstream broken(Path("broken.obj"));
        broken << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n";
        std::ofstream garbage(Path("garbage.ply"));
        garbage << "not a mesh\n";
    }
    std::string arguments = GetParam().arguments;
    // missing.obj is in the list but is never written, which is what its case needs. A name
    // outside the list, such as up.stl, stays as it is.
    for (const char* name : {"torus.obj", "broken.obj", "garbage.ply", "missing.obj", "up.obj", "low.ply"}) {
        for (std::size_t at = arguments.find(name); at != std::string::npos;
             at = arguments.find(name, at + 1)) {
            // Only a name at the start or after a space is an argument of its own. Inside a path
            // already put in, the name follows a slash and is left alone.
            if (at == 0 || arguments[at - 1] == ' ') {
                arguments.replace(at, std::string(name).size(), Path(name));
                // Moves to the last character of the inserted path, so the next search starts
                // right behind it and cannot find the same name again.
                at += Path(name).size() - 1;
            }
        }
    }
    EXPECT_EQ(Tool(arguments).exitCode, GetParam().exitCode) << arguments;
}

// The leading space lets a case append this directly to its own arguments. One output is OBJ and
// the other PLY, so a good run writes both formats.
const std::string kPlane = " --point 0 0.05 0 --normal 0 1 0 --upper up.obj --lower low.ply";

// Three groups of codes: 0 for a run that worked, including a plane at height 9 that misses the
// torus; 2 for arguments that make no valid request, such as a zero normal; 1 for an input file
// that is absent or cannot be used.
INSTANTIATE_TEST_SUITE_P(
    Kerfline, SliceToolExit,
    ::testing::Values(
        ExitCase{"Fine", "torus.obj" + kPlane, 0},
        ExitCase{"PlaneThatMisses", "torus.obj --point 0 9 0 --normal 0 1 0 --upper up.obj --lower low.ply",
                 0},
        ExitCase{"UnknownOption", "torus.obj --fast" + kPlane, 2},
        ExitCase{"BadCapMode", "torus.obj --cap round" + kPlane, 2},
        ExitCase{"BadThreads", "torus.obj --threads 0" + kPlane, 2},
        ExitCase{"ShortPoint", "torus.obj --point 0 0.05 --normal 0 1 0 --upper up.obj --lower low.ply", 2},
        ExitCase{"ZeroNormal", "torus.obj --point 0 0 0 --normal 0 0 0 --upper up.obj --lower low.ply", 2},
        ExitCase{"NoLower", "torus.obj --point 0 0 0 --normal 0 1 0 --upper up.obj", 2},
        ExitCase{"UnknownExtension", "torus.obj --point 0 0 0 --normal 0 1 0 --upper up.stl --lower low.ply",
                 2},
        ExitCase{"MissingFile", "missing.obj" + kPlane, 1}, ExitCase{"NotAMesh", "garbage.ply" + kPlane, 1},
        ExitCase{"IndexBeyondTheVertices", "broken.obj" + kPlane, 1}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// Options in any order: the cap mode sets several options at once and must not undo one given
// before it; --json turns failures into one line of JSON on stdout with the exit code kept.
struct OptionsCase {
    const char* name;
    std::string arguments;  // IN is torus.obj, OUT files up.obj and low.ply, in the test's folder
    int exitCode;
    // Values are compared as Field returns them, so strings carry their quotes here. An empty list
    // checks the exit code alone.
    std::vector<std::pair<std::string, std::string>> fields;  // expected "key":value pairs on stdout
};

void PrintTo(const OptionsCase& c, std::ostream* os) {
    *os << c.name;
}

class SliceToolOptions : public SliceTool, public ::testing::WithParamInterface<OptionsCase> {};

// The fields are looked up without an enclosing object, so a key that occurs more than once, such
// as "closed", is checked only at its first place in the output.
TEST_P(SliceToolOptions, TakeEffectInAnyOrder) {
    WriteTorus("torus.obj");
    std::string arguments = GetParam().arguments;
    for (const char* name : {"torus.obj", "up.obj", "low.ply", "missing.obj"}) {
        // One replacement per name is enough, because no case here names the same file twice.
        const std::size_t at = arguments.find(name);
        if (at != std::string::npos) {
            arguments.replace(at, std::string(name).size(), Path(name));
        }
    }
    const ToolRun run = Tool(arguments);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.out;
    for (const auto& [key, value] : GetParam().fields) {
        EXPECT_EQ(Field(run.out, key), value) << key << " in " << run.out;
    }
}

const std::string kFiles = " --point 0 0.05 0 --normal 0 1 0 --upper up.obj --lower low.ply";

// The first two cases differ only in the order of --threads and --cap and expect the same fields.
// JsonAfterTheFault puts --json behind the unknown option, so the error must still come out as
// JSON although the fault stands first.
INSTANTIATE_TEST_SUITE_P(
    Kerfline, SliceToolOptions,
    ::testing::Values(
        OptionsCase{"ThreadsBeforeConvex",
                    "torus.obj --threads 4 --cap convex" + kFiles,
                    0,
                    {{"cap", "\"convex\""}, {"threads", "4"}}},
        OptionsCase{"ThreadsAfterConvex",
                    "torus.obj --cap convex --threads 4" + kFiles,
                    0,
                    {{"cap", "\"convex\""}, {"threads", "4"}}},
        OptionsCase{"ThreadsBeforeExact",
                    "--threads 3 torus.obj --cap exact" + kFiles,
                    0,
                    {{"cap", "\"exact\""}, {"threads", "3"}, {"closed", "true"}}},
        OptionsCase{"LastCapWins",
                    "torus.obj --cap exact --threads 2 --cap convex" + kFiles,
                    0,
                    {{"cap", "\"convex\""}, {"threads", "2"}}},
        OptionsCase{"JsonBadOption",
                    "torus.obj --json --point 0 x 0 --normal 0 1 0 --upper up.obj --lower low.ply",
                    2,
                    {{"error", "\"--point needs three numbers\""}, {"exitCode", "2"}}},
        OptionsCase{"JsonAfterTheFault",
                    "torus.obj --fast" + kFiles + " --json",
                    2,
                    {{"error", "\"unknown option --fast\""}, {"exitCode", "2"}}},
        OptionsCase{"JsonUnreadableMesh", "missing.obj --json" + kFiles, 1, {{"exitCode", "1"}}},
        OptionsCase{"Version", "--version", 0, {}},
        OptionsCase{"VersionAsJson", "--json --version", 0, {{"version", "\"0.1.0\""}}}),
    [](const ::testing::TestParamInfo<OptionsCase>& info) { return std::string(info.param.name); });

// Damaged and hostile mesh files: each exits 1 at once with a message that names the place (a line
// or a byte offset) and what is wrong there, never growing memory toward a count the file claims.
struct ReaderCase {
    const char* name;
    std::string bytes;
    const char* extension;
    int exitCode;
    // For the cases that succeed this is a part of the summary on stdout; the test reads both
    // streams as one.
    const char* message;  // a part of the message on stderr
};

// Prints the name only, as the bytes of a case may be binary.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.name;
}

// Three vertices (0 0 0, 1 0 0, 0 1 0), then one face element of `faces` items whose index list
// has the given count and item types.
std::string Ply(const std::string& format, const std::string& listTypes, std::uint64_t faces) {
    return "ply\nformat " + format + " 1.0\nelement vertex 3\nproperty float x\nproperty float y\n" +
           "property float z\nelement face " + std::to_string(faces) + "\nproperty list " + listTypes +
           " vertex_indices\nend_header\n";
}

// Copies each value as it lies in memory, so the result matches binary_little_endian on a
// little-endian machine. T is given by the caller because it sets the width: 3 is one byte as
// std::uint8_t and four as std::int32_t.
template <class T>
std::string Bytes(std::initializer_list<T> values) {
    std::string out;
    for (const T v : values) {
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    }
    return out;
}

// Nine floats of 4 bytes make 36, the count that VertexCountBeyondTheFile expects to see reported
// as left.
const std::string kBinaryVertices = Bytes<float>({0, 0, 0, 1, 0, 0, 0, 1, 0});
const std::string kAsciiVertices = "0 0 0\n1 0 0\n0 1 0\n";
const float kNan = std::nanf("");

std::vector<ReaderCase> ReaderCases() {
    const std::string binary = "binary_little_endian";
    // The header takes 167 bytes and the vertices 36, so the face starts at offset 203, as the
    // message says. Its list claims two billion indices of 4 bytes, about 8 GB, while only 76
    // bytes remain from there to the end.
    std::string bomb =
        Ply(binary, "int int", 1) + kBinaryVertices + Bytes<std::int32_t>({2000000000, 0, 1, 2});
    bomb.resize(279, '\0');  // the whole file: 279 bytes
    // The first two cases are sound and exit 0, so refusing everything would not pass; the second
    // stores whole indices as floats, which must be accepted where nan and 1.5 are not. In
    // NanIndexInBinary the longer type name "uchar float" moves the face from 203 to 207. 1e39 is
    // a valid double but above the largest float, about 3.4e38. In OBJ a negative index counts
    // back from the latest vertex, so with three vertices -9 leads nowhere.
    return {
        {"AsciiTriangle", Ply("ascii", "uchar int", 1) + kAsciiVertices + "3 0 1 2\n", "ply", 0,
         "\"cut\":true"},
        {"BinaryQuad",
         Ply(binary, "uchar float", 1) + kBinaryVertices + Bytes<std::uint8_t>({3}) + Bytes<float>({0, 1, 2}),
         "ply", 0, "\"cut\":true"},
        {"BinaryListOfTwoBillion", bomb, "ply", 1,
         "byte offset 203: PLY face 0 has a list of 2000000000 values"},
        {"AsciiListOfThreeHundredMillion", Ply("ascii", "int int", 1) + kAsciiVertices + "300000000 0 1 2\n",
         "ply", 1, "line 13: PLY face 0 has a list of 300000000 values, more than the line holds"},
        {"BinaryFaceCountBeyondTheFile",
         Ply(binary, "int int", 2000000000) + kBinaryVertices + Bytes<std::int32_t>({3, 0, 1, 2}), "ply", 1,
         "declares 2000000000 items of at least 4 bytes, but only 16 bytes follow"},
        {"AsciiFaceCountBeyondTheFile", Ply("ascii", "int int", 300000000) + kAsciiVertices + "3 0 1 2\n",
         "ply", 1, "declares 300000000 items"},
        {"VertexCountBeyondTheFile",
         "ply\nformat binary_little_endian 1.0\nelement vertex 999999999\nproperty float x\nproperty float "
         "y\n"
         "property float z\nend_header\n" +
             kBinaryVertices,
         "ply", 1, "declares 999999999 items of at least 12 bytes, but only 36 bytes follow"},
        {"NanIndex", Ply("ascii", "uchar float", 1) + kAsciiVertices + "3 0 nan 2\n", "ply", 1,
         "line 13: PLY face 0 has vertex index nan, which is not a whole number"},
        {"NanIndexInBinary",
         Ply(binary, "uchar float", 1) + kBinaryVertices + Bytes<std::uint8_t>({3}) +
             Bytes<float>({0, kNan, 2}),
         "ply", 1, "byte offset 207: PLY face 0 has vertex index nan"},
        {"FractionalIndex", Ply("ascii", "uchar double", 1) + kAsciiVertices + "3 0 1.5 2\n", "ply", 1,
         "vertex index 1.5, which is not a whole number"},
        {"NegativeListCount", Ply("ascii", "int int", 1) + kAsciiVertices + "-3 0 1 2\n", "ply", 1,
         "list count of -3, which is not a count"},
        {"IndexBeyondTheVertices", Ply("ascii", "uchar int", 1) + kAsciiVertices + "3 0 1 7\n", "ply", 1,
         "line 13: PLY face 0 names vertex 7 of 3"},
        {"CoordinateBeyondAFloat", Ply("ascii", "uchar int", 1) + "0 0 0\n1e39 0 0\n0 1 0\n3 0 1 2\n", "ply",
         1, "line 11: PLY vertex 1 has a value that is not a finite float"},
        {"CutShort",
         Ply(binary, "uchar int", 1) + kBinaryVertices + Bytes<std::uint8_t>({3}) +
             Bytes<std::int32_t>({0, 1}),
         "ply", 1, "more than the file holds"},
        {"HeaderCountNotANumber", "ply\nformat ascii 1.0\nelement vertex -1\nproperty float x\nend_header\n",
         "ply", 1, "line 3: an element needs a name and a count of items"},
        {"BigEndian", "ply\nformat binary_big_endian 1.0\nend_header\n", "ply", 1,
         "line 2: PLY format binary_big_endian is not read"},
        {"ObjCoordinateBeyondAFloat", "v 0 0 0\nv 1e39 0 0\nv 0 1 0\nf 1 2 3\n", "obj", 1,
         "line 2: a vertex needs three finite numbers"},
        {"ObjIndexFarBack", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 -9\n", "obj", 1,
         "line 4: face corner \"-9\" names an element that does not exist"},
    };
}

class SliceToolReader : public SliceTool, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(SliceToolReader, RefusesWhatTheFileCannotHold) {
    const std::string in = Path(std::string("mesh.") + GetParam().extension);
    {
        // Binary mode writes the bytes unchanged, and the string's own length is used, so zero
        // bytes inside it do not end the output early.
        std::ofstream file(in, std::ios::binary);
        file << GetParam().bytes;
    }
    // Joins standard error to standard output, since the refusals are printed there and Tool would
    // drop them. The plane at height 0.5 crosses the test triangle, whose corners lie at heights
    // 0, 0 and 1.
    const std::string command = ToolPath() + " " + in + " --point 0 0.5 0 --normal 0 1 0 --upper " +
                                Path("up.obj") + " --lower " + Path("low.obj") + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    const int status = pipe != nullptr ? pclose(pipe) : -1;
    // Checked before the code is unpacked, because WEXITSTATUS means nothing for a process that
    // was killed or a pipe that did not open.
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitCode) << output;
    // The exit code is 1 for every refusal, so only the text shows that the file was refused for
    // the intended reason and at the right place.
    EXPECT_NE(output.find(GetParam().message), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Kerfline, SliceToolReader, ::testing::ValuesIn(ReaderCases()),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

#endif  // KERFLINE_SLICE_TOOL
