#include "string_block.h"

#include <cstddef>

#include "editor_constants.h"

namespace {

// An entry of a resource directory: an identifier (or a name, high bit
// set) and where its subdirectory (high bit set) or data lies.
struct DirectoryEntry {
    DWORD name;
    DWORD offset;
};
constexpr DWORD kHighBit = 0x80000000;

// A value of type T at offset of bytes; false when it does not lie within.
template <class T>
bool valueAt(const std::vector<char>& bytes, size_t offset, T& value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    CopyMemory(&value, bytes.data() + offset, sizeof(T));
    return true;
}

bool readFileAt(HANDLE file, DWORD offset, DWORD size, std::vector<char>& out) {
    out.resize(size);
    DWORD got = 0;
    if (SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER ||
        !ReadFile(file, out.data(), size, &got, nullptr)) {
        return false;
    }
    out.resize(got);
    return true;
}

// In the directory at offset directory of the section: the entry with the
// numeric identifier id. Its offset field goes to target.
StringBlockRead findEntry(const std::vector<char>& section, size_t directory, DWORD id, DWORD& target) {
    IMAGE_RESOURCE_DIRECTORY header;
    if (!valueAt(section, directory, header)) return StringBlockRead::unreadable;
    size_t count = static_cast<size_t>(header.NumberOfNamedEntries) + header.NumberOfIdEntries;
    for (size_t i = 0; i < count; ++i) {
        DirectoryEntry entry;
        if (!valueAt(section, directory + sizeof header + i * sizeof entry, entry)) return StringBlockRead::unreadable;
        if (entry.name == id) {
            target = entry.offset;
            return StringBlockRead::found;
        }
    }
    return StringBlockRead::absent;
}

// Where the resource directory of the file begins (an RVA), and the
// section that holds it.
struct ResourcePlace {
    DWORD rva = 0;
    IMAGE_SECTION_HEADER section = {};
};

// Finds the resource directory from the headers: absent when the file has
// none, unreadable when the headers say something this reader does not
// take on.
StringBlockRead findResources(HANDLE file, ResourcePlace& place) {
    std::vector<char> head;
    if (!readFileAt(file, 0, kHeaderReadSize, head)) return StringBlockRead::unreadable;
    IMAGE_DOS_HEADER dos;
    if (!valueAt(head, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0)
        return StringBlockRead::unreadable;
    size_t nt = static_cast<size_t>(dos.e_lfanew);
    DWORD signature = 0;
    IMAGE_FILE_HEADER header;
    if (!valueAt(head, nt, signature) || signature != IMAGE_NT_SIGNATURE ||
        !valueAt(head, nt + sizeof signature, header)) {
        return StringBlockRead::unreadable;
    }
    size_t optional = nt + sizeof signature + sizeof header;
    WORD magic = 0;
    if (!valueAt(head, optional, magic)) return StringBlockRead::unreadable;
    // The 32-bit and the 64-bit layout differ in where the directories lie.
    size_t countAt, directoriesAt;
    if (magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
        countAt = optional + offsetof(IMAGE_OPTIONAL_HEADER32, NumberOfRvaAndSizes);
        directoriesAt = optional + offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
    } else if (magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
        countAt = optional + offsetof(IMAGE_OPTIONAL_HEADER64, NumberOfRvaAndSizes);
        directoriesAt = optional + offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory);
    } else {
        return StringBlockRead::unreadable;
    }
    DWORD directoryCount = 0;
    IMAGE_DATA_DIRECTORY resources = {};
    if (!valueAt(head, countAt, directoryCount)) return StringBlockRead::unreadable;
    if (directoryCount <= IMAGE_DIRECTORY_ENTRY_RESOURCE) return StringBlockRead::absent;
    if (!valueAt(head, directoriesAt + IMAGE_DIRECTORY_ENTRY_RESOURCE * sizeof resources, resources))
        return StringBlockRead::unreadable;
    if (resources.VirtualAddress == 0 || resources.Size == 0) return StringBlockRead::absent;
    size_t sections = optional + header.SizeOfOptionalHeader;
    for (WORD i = 0; i < header.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        if (!valueAt(head, sections + i * sizeof section, section)) return StringBlockRead::unreadable;
        DWORD span = section.Misc.VirtualSize > section.SizeOfRawData ? section.Misc.VirtualSize
                                                                      : section.SizeOfRawData;
        if (resources.VirtualAddress >= section.VirtualAddress && resources.VirtualAddress - section.VirtualAddress < span) {
            place.rva = resources.VirtualAddress;
            place.section = section;
            return StringBlockRead::found;
        }
    }
    return StringBlockRead::unreadable;
}

}  // namespace

StringBlockRead StringBlockFile::read(const wchar_t* path, UINT id) {
    block_ = id / 16 + 1;
    section_.clear();
    blockStart_ = blockSize_ = 0;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return StringBlockRead::unreadable;
    ResourcePlace place;
    StringBlockRead result = findResources(file, place);
    if (result == StringBlockRead::found) {
        if (place.section.SizeOfRawData > kResourceReadLimit ||
            !readFileAt(file, place.section.PointerToRawData, place.section.SizeOfRawData, section_)) {
            result = StringBlockRead::unreadable;
        }
    }
    CloseHandle(file);
    if (result != StringBlockRead::found) {
        section_.clear();
        return result;
    }
    // Type, then name, then language; offsets count from the root directory.
    size_t root = place.rva - place.section.VirtualAddress;
    DWORD target = 0;
    result = findEntry(section_, root, static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(RT_STRING)), target);
    if (result == StringBlockRead::found && !(target & kHighBit)) result = StringBlockRead::unreadable;
    if (result == StringBlockRead::found) result = findEntry(section_, root + (target & ~kHighBit), block_, target);
    if (result == StringBlockRead::found && !(target & kHighBit)) result = StringBlockRead::unreadable;
    // One language only: of several, the system picks by the user's
    // language, and that choice is left to it.
    IMAGE_RESOURCE_DIRECTORY languages = {};
    DirectoryEntry language = {};
    size_t languagesAt = root + (target & ~kHighBit);
    if (result == StringBlockRead::found &&
        (!valueAt(section_, languagesAt, languages) ||
         static_cast<size_t>(languages.NumberOfNamedEntries) + languages.NumberOfIdEntries != 1 ||
         !valueAt(section_, languagesAt + sizeof languages, language) || (language.offset & kHighBit))) {
        result = StringBlockRead::unreadable;
    }
    IMAGE_RESOURCE_DATA_ENTRY data = {};
    if (result == StringBlockRead::found &&
        (!valueAt(section_, root + language.offset, data) || data.OffsetToData < place.section.VirtualAddress ||
         data.OffsetToData - place.section.VirtualAddress > section_.size() ||
         data.Size > section_.size() - (data.OffsetToData - place.section.VirtualAddress))) {
        result = StringBlockRead::unreadable;
    }
    if (result != StringBlockRead::found) {
        section_.clear();
        return result;
    }
    blockStart_ = data.OffsetToData - place.section.VirtualAddress;
    blockSize_ = data.Size;
    return result;
}

int StringBlockFile::load(UINT id, wchar_t* out, int size) const {
    if (size <= 0) return 0;
    out[0] = L'\0';
    if (section_.empty() || id / 16 + 1 != block_) return 0;
    // The block holds 16 strings, each a length and that many UTF-16 units.
    size_t at = blockStart_;
    size_t end = blockStart_ + blockSize_;
    WORD length = 0;
    for (UINT i = 0;; ++i) {
        if (end - at < sizeof length) return 0;
        CopyMemory(&length, section_.data() + at, sizeof length);
        at += sizeof length;
        if ((end - at) / sizeof(WCHAR) < length) return 0;
        if (i == id % 16) break;
        at += length * sizeof(WCHAR);
    }
    if (length == 0) return 0;
    int used = length < size - 1 ? length : size - 1;
    CopyMemory(out, section_.data() + at, used * sizeof(WCHAR));
    // Half a surrogate pair would name no character at all.
    if (used < length && used > 0 && IS_HIGH_SURROGATE(out[used - 1])) --used;
    out[used] = L'\0';
    return used;
}
