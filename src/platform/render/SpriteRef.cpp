/*
 * Turns a resource path into a shared Sprite: the cache is asked first, then the file is found and
 * its pixel size read from its header without decoding the image. SpriteRef::Load and the field
 * codec both go through FindSprite and differ in how they report a failure, the first to the debug
 * log and the second to the read context. Because a path maps to one cached object, SpriteRef can
 * compare sprites by pointer.
 */
#include "platform/render/SpriteRef.h"

#include "platform/content/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/Services.h"
#include "platform/render/SpriteCache.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cstring>
#include <fstream>
#include <optional>

namespace td {
namespace {

constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The root element and its attributes sit in the first bytes of our SVG files.
constexpr size_t kSvgHeaderBytes = 4096;

// The most significant byte comes first: 00 00 01 00 gives 256. Each byte is widened to unsigned
// before the shift, since a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t ReadBigEndian32(const unsigned char* bytes) {
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | static_cast<uint32_t>(bytes[3]);
}

bool ReadPngSize(const std::string& header, Vector2Int& size) {
    // The 24 bytes are the 8-byte signature, the 4-byte chunk length, the 4-byte type "IHDR", then
    // width and height at offsets 16 and 20. This check covers the fixed offsets read below.
    if (header.size() < 24) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
    if (std::memcmp(bytes, kPngSignature.data(), kPngSignature.size()) != 0) return false;
    if (std::memcmp(bytes + 12, "IHDR", 4) != 0) return false;
    size = {static_cast<int>(ReadBigEndian32(bytes + 16)), static_cast<int>(ReadBigEndian32(bytes + 20))};
    // A size above the int range turns negative in the cast and is refused here along with zero.
    return size.x > 0 && size.y > 0;
}

// The value of attribute `name` inside the element text `element`, if present.
std::optional<std::string_view> Attribute(std::string_view element, std::string_view name) {
    // A hit counts only as a whole attribute name: whitespace before it and '=' right after.
    // Looking for "width" in stroke-width="2" width="64" skips the first hit, which follows a '-',
    // and returns 64. The result is a view into `element`, so it lives only as long as that text.
    for (size_t at = element.find(name); at != std::string_view::npos; at = element.find(name, at + 1)) {
        const bool startsWord = at > 0 && (element[at - 1] == ' ' || element[at - 1] == '\n' ||
                                           element[at - 1] == '\t' || element[at - 1] == '\r');
        size_t cursor = at + name.size();
        if (!startsWord || cursor >= element.size() || element[cursor] != '=') continue;
        ++cursor;
        if (cursor >= element.size() || (element[cursor] != '"' && element[cursor] != '\'')) continue;
        const char quote = element[cursor];
        const size_t end = element.find(quote, cursor + 1);
        // Without a closing quote the value has no end, so the search gives up rather than try a
        // later hit.
        if (end == std::string_view::npos) return std::nullopt;
        return element.substr(cursor + 1, end - cursor - 1);
    }
    return std::nullopt;
}

// A length such as "128", "128px" or "128.5"; other units are not sizes we can use.
std::optional<float> ParseLength(std::string_view text) {
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars skips no leading whitespace, so " 128" fails here, as do zero and negative
    // lengths.
    if (error != std::errc() || value <= 0) return std::nullopt;
    // What follows the number is the unit: "128px" leaves "px" and passes, while "100%" leaves "%"
    // and is refused, which sends ReadSvgSize to the viewBox.
    const std::string_view unit(end, static_cast<size_t>(text.data() + text.size() - end));
    if (!unit.empty() && unit != "px") return std::nullopt;
    return value;
}

// A viewBox holds min-x, min-y, width and height, split by spaces or commas. All four must parse,
// but only the last two make the size: "0 0 64 32" gives 64x32.
std::optional<Vector2Int> ParseViewBoxSize(std::string_view viewBox) {
    std::array<float, 4> numbers{};
    const char* cursor = viewBox.data();
    const char* const end = viewBox.data() + viewBox.size();
    for (float& number : numbers) {
        while (cursor < end && (*cursor == ' ' || *cursor == ',')) ++cursor;
        const auto [next, error] = std::from_chars(cursor, end, number);
        if (error != std::errc()) return std::nullopt;
        cursor = next;
    }
    if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
    return Vector2Int{static_cast<int>(std::lround(numbers[2])), static_cast<int>(std::lround(numbers[3]))};
}

bool ReadSvgSize(const std::string& header, Vector2Int& size) {
    const size_t start = header.find("<svg");
    if (start == std::string::npos) return false;
    // Only the opening tag is searched, so the width of a nested shape cannot be mistaken for the
    // image's own.
    const size_t close = header.find('>', start);
    if (close == std::string::npos) return false;
    const std::string_view element(header.data() + start, close - start);
    const auto width = Attribute(element, "width");
    const auto height = Attribute(element, "height");
    if (width && height) {
        const auto w = ParseLength(*width);
        const auto h = ParseLength(*height);
        // Width and height are used only as a pair; if either is missing or unusable, both come
        // from the viewBox. Fractions round to the nearest pixel, so 128.5 becomes 129.
        if (w && h) {
            size = {static_cast<int>(std::lround(*w)), static_cast<int>(std::lround(*h))};
            return true;
        }
    }
    const auto viewBox = Attribute(element, "viewBox");
    if (!viewBox) return false;
    const auto boxSize = ParseViewBoxSize(*viewBox);
    if (!boxSize) return false;
    size = *boxSize;
    return true;
}

// Finds and measures a sprite; on failure returns null and says why in `problem`.
std::shared_ptr<const Sprite> ReadSprite(const Resources& resources, std::string_view path,
                                         std::string& problem) {
    const std::optional<std::filesystem::path> file = resources.Find(path, {".svg", ".png"});
    if (!file) {
        problem = fmt::format("no sprite \"{}\" (a .svg or .png file under content/)", path);
        return nullptr;
    }
    Vector2Int size;
    if (!ReadSpritePixelSize(*file, size)) {
        problem = fmt::format("sprite \"{}\" has no readable size ({})", path, file->string());
        return nullptr;
    }
    return std::make_shared<const Sprite>(Sprite{std::string(path), *file, size});
}

// The run's sprite of `path`: read at its first load, shared after. A failure is not kept, so
// each load that fails says why.
std::shared_ptr<const Sprite> FindSprite(const Services& services, std::string_view path,
                                         std::string& problem) {
    SpriteCache& cache = services.Get<SpriteCache>();
    if (std::shared_ptr<const Sprite> known = cache.Find(path)) return known;
    std::shared_ptr<const Sprite> sprite = ReadSprite(services.Get<Resources>(), path, problem);
    if (sprite) cache.Add(path, sprite);
    return sprite;
}

}  // namespace

bool ReadSpritePixelSize(const std::filesystem::path& file, Vector2Int& size) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string header(kSvgHeaderBytes, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    // A file shorter than the buffer would leave zero bytes at the end; trimming to what was read
    // lets the length check in ReadPngSize see the true count.
    header.resize(static_cast<size_t>(in.gcount()));
    // The extension picks the parser, and the comparison is case-sensitive: whatever is not
    // exactly ".png" is read as SVG.
    return file.extension() == ".png" ? ReadPngSize(header, size) : ReadSvgSize(header, size);
}

const std::string& SpriteRef::path() const {
    // A static string, so the returned reference stays valid when there is no sprite to own one.
    static const std::string kNone;
    return sprite_ ? sprite_->path : kNone;
}

SpriteRef SpriteRef::Load(const Services& services, std::string_view path) {
    std::string problem;
    std::shared_ptr<const Sprite> sprite = FindSprite(services, path, problem);
    if (!sprite) Debug::LogError(problem);
    return SpriteRef(std::move(sprite));
}

void FieldCodec<SpriteRef>::Read(SpriteRef& v, const Json& j, ReadContext& c) {
    // Null and "" both mean no sprite on purpose, so they clear the field without an error.
    if (j.is_null() || (j.is_string() && j.get_ref<const std::string&>().empty())) {
        v = {};
        return;
    }
    // The type is checked before get_ref below, which needs a JSON string.
    ExpectType(j, Json::value_t::string, "a sprite path", c);
    std::string problem;
    std::shared_ptr<const Sprite> sprite =
        FindSprite(c.resources().services(), j.get_ref<const std::string&>(), problem);
    if (!sprite) c.Fail(problem);
    v = SpriteRef(std::move(sprite));
}

}  // namespace td
