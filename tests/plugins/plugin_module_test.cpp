// The plug-ins read as modules, the way the settings editor reads them:
// string tables in code page 932, the first icon, Dimwell's export.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "plugin_files.h"

namespace {

// The texts are written here in UTF-8 and compiled to Shift-JIS bytes, so
// each comparison is with what the editor must receive, byte for byte.
struct PluginTexts {
    const char* plugin;
    const char* name;
    const char* description;
    const char* version;
    const char* iconFile;  // drawn icon, under the plug-ins' source folder
    std::vector<int> iconSizes;
};

// The 32-pixel picture stays first, then come the sizes of 125 % and 150 %
// display scaling.
const std::vector<int> kScaled = {32, 20, 24, 40, 48};

const PluginTexts kDelivered[] = {
    {"Fade40", "ウィンドウの透明化(40%)", "ウィンドウの透明化(40%)を行います。",
     "Fade v.1.0\r\n\tProgrammed by navu", "fade\\fade40.ico", kScaled},
    {"Fade60", "ウィンドウの透明化(60%)", "ウィンドウの透明化(60%)を行います。",
     "Fade v.1.0\r\n\tProgrammed by navu", "fade\\fade60.ico", kScaled},
    {"Fade80", "ウィンドウの透明化(80%)", "ウィンドウの透明化(80%)を行います。",
     "Fade v.1.0\r\n\tProgrammed by navu", "fade\\fade80.ico", kScaled},
    {"Fade100", "ウィンドウの透明化(100%)", "透明にしたウィンドウを元に戻します。",
     "Fade v.1.0\r\n\tProgrammed by navu", "fade\\fade100.ico", kScaled},
    {"Pinfront", "常に手前に表示の切り替え", "最前面にあるウィンドウを常に手前に表示したりそれを解除したりします。",
     "Pinfront v.1.0\r\n\tProgrammed by navu", "pinfront\\pinfront.ico", kScaled},
    {"Dimwell", "Dimwell", "ディスプレイの電源を切ります", "Dimwell v0.10 ruko", "dimwell\\dimwell.ico",
     {16, 32, 20, 24, 40, 48}},
    {"Settings", "設定ダイアログ", "Orvex Fenlo の設定画面を開きます。開いているときは手前に出します。",
     "Settings v.1.0\r\n\tProgrammed by navu", "settings\\settings.ico", kScaled},
    {"Assistant", "アシスタントウィンドウの表示", "登録したキーの一覧を表示します。キーを押すかクリックすると閉じます。",
     "Assistant v.1.0\r\n\tProgrammed by navu", "assistant\\assistant.ico", kScaled},
};

// The editor's largest buffer; nothing delivered comes near it.
constexpr int kTextBuffer = 1024;

std::string loadText(HMODULE module, UINT id) {
    char text[kTextBuffer];
    int length = LoadStringA(module, id, text, kTextBuffer);
    return std::string(text, length);
}

// A plug-in opened as the editor opens it, or only as data.
class Module {
public:
    Module(const std::string& path, bool asData)
        : module_(asData ? LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE)
                         : LoadLibraryA(path.c_str())) {}
    ~Module() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    Module(const Module&) = delete;
    Module& operator=(const Module&) = delete;
    HMODULE handle() const { return module_; }

private:
    HMODULE module_;
};

TEST(StringTable, EveryPluginCarriesItsFourTextsExactly) {
    ASSERT_EQ(GetACP(), 932u) << "the texts are compared as Shift-JIS";
    for (bool asData : {true, false}) {
        for (const PluginTexts& p : kDelivered) {
            Module module(pluginPath(p.plugin), asData);
            ASSERT_NE(module.handle(), nullptr) << p.plugin << (asData ? " as data" : " as module");
            EXPECT_EQ(loadText(module.handle(), 11000), "qzTamloPlugin") << p.plugin;
            EXPECT_EQ(loadText(module.handle(), 11001), p.name) << p.plugin;
            EXPECT_EQ(loadText(module.handle(), 11002), p.description) << p.plugin;
            EXPECT_EQ(loadText(module.handle(), 11003), p.version) << p.plugin;
        }
    }
}

BOOL CALLBACK collectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR found) {
    reinterpret_cast<std::vector<LPSTR>*>(found)->push_back(name);
    return TRUE;
}

BOOL CALLBACK collectLanguage(HMODULE, LPCSTR, LPCSTR, WORD language, LONG_PTR found) {
    reinterpret_cast<std::vector<WORD>*>(found)->push_back(language);
    return TRUE;
}

TEST(StringTable, OnlyTheFourIdentifiersAndOnlyInJapanese) {
    // 11000 to 11003 lie in block 688, which holds 10992 to 11007.
    const UINT block = 11000 / 16 + 1;
    for (const PluginTexts& p : kDelivered) {
        Module module(pluginPath(p.plugin), true);
        ASSERT_NE(module.handle(), nullptr) << p.plugin;
        std::vector<LPSTR> blocks;
        EnumResourceNamesA(module.handle(), RT_STRING, collectName, reinterpret_cast<LONG_PTR>(&blocks));
        ASSERT_EQ(blocks.size(), 1u) << p.plugin;
        EXPECT_EQ(reinterpret_cast<ULONG_PTR>(blocks[0]), block) << p.plugin;
        std::vector<WORD> languages;
        EnumResourceLanguagesA(module.handle(), RT_STRING, MAKEINTRESOURCEA(block), collectLanguage,
                               reinterpret_cast<LONG_PTR>(&languages));
        EXPECT_EQ(languages, std::vector<WORD>{1041}) << p.plugin;
        for (UINT id = 10992; id <= 11007; ++id) {
            if (id >= 11000 && id <= 11003) continue;
            EXPECT_EQ(loadText(module.handle(), id), "") << p.plugin << " " << id;
        }
    }
}

// An icon group entry as it is stored in RT_GROUP_ICON.
#pragma pack(push, 2)
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
struct IconFileEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    DWORD offset;
};
#pragma pack(pop)

std::string resourceBytes(HMODULE module, LPCSTR type, LPCSTR name) {
    HRSRC found = FindResourceA(module, name, type);
    if (found == nullptr) return "";
    const char* data = static_cast<const char*>(LockResource(LoadResource(module, found)));
    return std::string(data, SizeofResource(module, found));
}

// Images of an .ico file by their size.
std::vector<std::pair<int, std::string>> iconFileImages(const std::string& path) {
    std::string bytes = harness::readFile(path);
    std::vector<std::pair<int, std::string>> images;
    if (bytes.size() < 6) return images;
    int count = *reinterpret_cast<const WORD*>(bytes.data() + 4);
    for (int i = 0; i < count; ++i) {
        const auto* entry = reinterpret_cast<const IconFileEntry*>(bytes.data() + 6 + i * sizeof(IconFileEntry));
        images.emplace_back(entry->width, bytes.substr(entry->offset, entry->bytes));
    }
    return images;
}

TEST(Icon, TheFirstIconIsTheDrawnPictureIn16Colours) {
    for (const PluginTexts& p : kDelivered) {
        Module module(pluginPath(p.plugin), true);
        ASSERT_NE(module.handle(), nullptr) << p.plugin;
        // The editor draws the first icon group the file lists.
        std::vector<LPSTR> groups;
        EnumResourceNamesA(module.handle(), RT_GROUP_ICON, collectName, reinterpret_cast<LONG_PTR>(&groups));
        ASSERT_FALSE(groups.empty()) << p.plugin;
        std::string group = resourceBytes(module.handle(), RT_GROUP_ICON, groups[0]);
        ASSERT_GE(group.size(), 6u) << p.plugin;
        int count = *reinterpret_cast<const WORD*>(group.data() + 4);
        ASSERT_EQ(group.size(), 6 + count * sizeof(GroupEntry)) << p.plugin;
        auto drawn = iconFileImages(std::string(ORVEX_PLUGIN_SOURCE_FOLDER) + "\\" + p.iconFile);
        ASSERT_EQ(drawn.size(), size_t(count)) << p.plugin;

        std::vector<int> sizes;
        for (int i = 0; i < count; ++i) {
            const auto* entry = reinterpret_cast<const GroupEntry*>(group.data() + 6 + i * sizeof(GroupEntry));
            sizes.push_back(entry->width);
            EXPECT_EQ(entry->height, entry->width) << p.plugin;
            EXPECT_EQ(entry->colours, 16) << p.plugin;
            EXPECT_EQ(entry->bitCount, 4) << p.plugin;
            std::string image = resourceBytes(module.handle(), RT_ICON, MAKEINTRESOURCEA(entry->id));
            EXPECT_EQ(drawn[i].first, entry->width) << p.plugin;
            EXPECT_TRUE(image == drawn[i].second) << p.plugin << " carries another picture than " << p.iconFile;
        }
        EXPECT_EQ(sizes, p.iconSizes) << p.plugin;
    }
}

TEST(Icon, EachPluginHasAPictureOfItsOwnAtEverySize) {
    std::map<int, std::set<std::string>> pictures;  // by size
    for (const PluginTexts& p : kDelivered) {
        for (const auto& image : iconFileImages(std::string(ORVEX_PLUGIN_SOURCE_FOLDER) + "\\" + p.iconFile))
            pictures[image.first].insert(image.second);
    }
    for (int size : kScaled) EXPECT_EQ(pictures[size].size(), std::size(kDelivered)) << size;
}

typedef int(WINAPI* InformationFunction)(int, int, int, int);

// Dimwell's export as each architecture names a standard-call function: 32-bit
// Windows decorates the name with an underscore and the arguments' size.
#ifdef _WIN64
constexpr char kInformationExport[] = "qzVeskInformation";
#else
constexpr char kInformationExport[] = "_qzVeskInformation@16";
#endif

TEST(Exports, DimwellAnswersOneByNameAndByOrdinalAndTheOthersExportNothing) {
    for (const char* name : kPluginNames) {
        Module module(pluginPath(name), false);
        ASSERT_NE(module.handle(), nullptr) << name;
        FARPROC byOrdinal = GetProcAddress(module.handle(), MAKEINTRESOURCEA(1));
        if (std::string(name) != "Dimwell") {
            EXPECT_EQ(byOrdinal, nullptr) << name;
            continue;
        }
        FARPROC byName = GetProcAddress(module.handle(), kInformationExport);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byOrdinal, byName);
        EXPECT_EQ(GetProcAddress(module.handle(), MAKEINTRESOURCEA(2)), nullptr) << "one export only";
        auto information = reinterpret_cast<InformationFunction>(reinterpret_cast<void (*)()>(byName));
        const int arguments[][4] = {{0, 0, 0, 0}, {1, 2, 3, 4}, {-1, 0x7FFFFFFF, -0x7FFFFFFF - 1, 42}};
        for (const auto& a : arguments) EXPECT_EQ(information(a[0], a[1], a[2], a[3]), 1);
    }
}

}  // namespace
