/*
 * Records a frame's drawing as plain commands and keeps the list last shown. Each command is a
 * fixed-size record; its variable data (strip and point floats, text characters, point colours) is
 * appended to the list's float and byte pools and referenced by offset. A tick calls
 * beginRecording, then the record* steps, then recordingDiffersFromShown. That call compares the
 * two lists byte for byte and swaps them when they differ, so the shown list is the last one
 * reported. requestRedraw makes the next comparison report a change.
 */
#include "render/display_list.h"

#include <cstring>
#include <type_traits>
#include <utility>


// The op takes 4 bytes, i takes 6 × 4 and f takes 8 × 4, giving 60. Any other size means padding
// whose bytes memcmp would compare.
static_assert(std::is_trivially_copyable<DrawCommand>::value && sizeof(DrawCommand) == 60,
              "commands are compared byte for byte, so they must hold no padding");

namespace {
// The list being recorded and the one on screen; they swap when a frame is shown.
struct Lists {
    DisplayList recording;
    DisplayList shown;
    bool shownValid = false;  // false: nothing trustworthy on screen
    Viewport viewport;        // where this frame's picture goes
} lists;

template <typename T>
bool sameBytes(const std::vector<T>& a, const std::vector<T>& b, size_t count)
{
    // A zero count returns true without calling memcmp, since an empty vector's data() may be
    // null.
    return count == 0 || std::memcmp(a.data(), b.data(), count * sizeof(T)) == 0;
}

DrawCommand& add(DrawOp op)
{
    DisplayList& list = lists.recording;
    list.commands.emplace_back();
    // The reference points into the vector and is invalidated by the next add that reallocates, so
    // callers fill it before recording anything else.
    DrawCommand& c = list.commands.back();
    // Zeroing the whole record leaves every field an op does not set at zero, so byte comparison
    // finds equal commands equal.
    std::memset(&c, 0, sizeof c);
    c.op = op;
    return c;
}
}  // namespace

void DisplayList::clear()
{
    commands.clear();
    floats.clear();
    bytes.clear();
    // -1 means no Backdrop command has been recorded.
    backdrop = -1;
}

bool DisplayList::operator==(const DisplayList& other) const
{
    // Sizes and backdrop are compared first, so each memcmp runs only over equal lengths.
    return commands.size() == other.commands.size() && floats.size() == other.floats.size() &&
           bytes.size() == other.bytes.size() && backdrop == other.backdrop &&
           sameBytes(commands, other.commands, commands.size()) && sameBytes(floats, other.floats, floats.size()) &&
           sameBytes(bytes, other.bytes, bytes.size());
}

bool DisplayList::samePlayScreen(const DisplayList& other) const
{
    // Without a backdrop there is no play-screen prefix to compare.
    if (backdrop < 0 || backdrop != other.backdrop) return false;
    // The play screen's strips and points lie before the backdrop's, so its
    // data is a prefix of each pool; the commands say how long.
    size_t floatCount = 0;
    size_t byteCount = 0;
    // Data is appended in command order, so the last Strip, Points or Text before the backdrop
    // sets where the prefix ends. For example, a Strip at float 0 with 4 vertices gives floatCount
    // 0 + 4·4 = 16. A later Text at byte 16 with 5 characters gives byteCount 16 + 5 + 1 = 22.
    for (int32_t k = 0; k < backdrop; ++k) {
        const DrawCommand& c = commands[size_t(k)];
        if (c.op == DrawOp::Strip) floatCount = size_t(c.i[0]) + 4 * size_t(c.i[1]);
        if (c.op == DrawOp::Points) {
            floatCount = size_t(c.i[0]) + 2 * size_t(c.i[2]);
            byteCount = size_t(c.i[1]) + 4 * size_t(c.i[2]);
        }
        if (c.op == DrawOp::Text) byteCount = size_t(c.i[3]) + size_t(c.i[4]) + 1;
    }
    // The counts come from this list. Checking them against other's pool sizes keeps memcmp inside
    // other's data, and equal backdrops mean other has at least that many commands.
    return sameBytes(commands, other.commands, size_t(backdrop)) && floatCount <= other.floats.size() &&
           sameBytes(floats, other.floats, floatCount) && byteCount <= other.bytes.size() &&
           sameBytes(bytes, other.bytes, byteCount);
}

const Font* DisplayList::font(const DrawCommand& c) const
{
    const Font* font = nullptr;
    // recordText stored the address in the first sizeof(const Font*) bytes of i, so it is copied
    // back out the same way.
    std::memcpy(&font, c.i, sizeof font);
    return font;
}

Viewport DisplayList::viewport(const DrawCommand& c) const
{
    Viewport v;
    // The order matches the fields array in recordFrame.
    v.windowWidth = c.i[0];
    v.windowHeight = c.i[1];
    v.x = c.i[2];
    v.y = c.i[3];
    v.width = c.i[4];
    v.height = c.i[5];
    return v;
}

DisplayList& recordingList() { return lists.recording; }
const Viewport& recordingViewport() { return lists.viewport; }

void recordFrame(const Viewport& v)
{
    DrawCommand& c = add(DrawOp::Frame);
    const int32_t fields[6] = {v.windowWidth, v.windowHeight, v.x, v.y, v.width, v.height};
    std::memcpy(c.i, fields, sizeof fields);
}

void recordColor(float red, float green, float blue, float alpha)
{
    DrawCommand& c = add(DrawOp::Color);
    c.f[0] = red;
    c.f[1] = green;
    c.f[2] = blue;
    c.f[3] = alpha;
}

void recordBind(uint32_t textureName, uint32_t upload)
{
    DrawCommand& c = add(DrawOp::Bind);
    c.i[0] = static_cast<int32_t>(textureName);
    c.i[1] = static_cast<int32_t>(upload);
}

void recordQuad(float x1, float y1, float x2, float y2, float sLeft, float tTop, float sRight, float tBottom)
{
    DrawCommand& c = add(DrawOp::Quad);
    const float f[8] = {x1, y1, x2, y2, sLeft, tTop, sRight, tBottom};
    std::memcpy(c.f, f, sizeof f);
}

void recordText(const Font& font, float scale, float x, float y, const char* text, TextAlign align)
{
    // A null text records no command.
    if (!text) return;
    DisplayList& list = lists.recording;
    const size_t length = std::strlen(text);
    DrawCommand& c = add(DrawOp::Text);
    const Font* address = &font;
    std::memcpy(c.i, &address, sizeof address);
    c.i[2] = static_cast<int32_t>(align);
    // This is the offset of the first character in bytes and the length without the terminator.
    c.i[3] = static_cast<int32_t>(list.bytes.size());
    c.i[4] = static_cast<int32_t>(length);
    c.f[0] = scale;
    c.f[1] = x;
    c.f[2] = y;
    // The stored terminator lets text() return a C string, and samePlayScreen counts it as length
    // + 1.
    list.bytes.insert(list.bytes.end(), text, text + length + 1);  // with its end
}

void recordIdentity() { add(DrawOp::Identity); }

void recordTranslate(float x, float y)
{
    DrawCommand& c = add(DrawOp::Translate);
    c.f[0] = x;
    c.f[1] = y;
}

void recordScale(float x, float y)
{
    DrawCommand& c = add(DrawOp::Scale);
    c.f[0] = x;
    c.f[1] = y;
}

void recordStrip(const float* vertices, const float* texCoords, int count)
{
    // A count of zero or below records nothing, so every Strip command holds at least one vertex.
    if (count <= 0) return;
    DisplayList& list = lists.recording;
    DrawCommand& c = add(DrawOp::Strip);
    c.i[0] = static_cast<int32_t>(list.floats.size());
    c.i[1] = count;
    // Positions come first, then texture coordinates, each 2·count floats.
    list.floats.insert(list.floats.end(), vertices, vertices + 2 * count);
    list.floats.insert(list.floats.end(), texCoords, texCoords + 2 * count);
}

void recordPoints(const float* positions, const uint8_t* colors, int count)
{
    if (count <= 0) return;
    DisplayList& list = lists.recording;
    DrawCommand& c = add(DrawOp::Points);
    c.i[0] = static_cast<int32_t>(list.floats.size());
    c.i[1] = static_cast<int32_t>(list.bytes.size());
    c.i[2] = count;
    list.floats.insert(list.floats.end(), positions, positions + 2 * count);
    // Each point takes four colour bytes, in the byte pool it shares with text characters.
    list.bytes.insert(list.bytes.end(), colors, colors + 4 * count);
}

void recordOutline(float x1, float y1, float x2, float y2)
{
    DrawCommand& c = add(DrawOp::Outline);
    c.f[0] = x1;
    c.f[1] = y1;
    c.f[2] = x2;
    c.f[3] = y2;
}

void recordScissor(int x, int y, int width, int height)
{
    DrawCommand& c = add(DrawOp::Scissor);
    c.i[0] = x;
    c.i[1] = y;
    c.i[2] = width;
    c.i[3] = height;
}

void recordScissorEnd() { add(DrawOp::ScissorEnd); }

void recordBackdrop(bool covered)
{
    DisplayList& list = lists.recording;
    // This is set before add, so backdrop indexes the Backdrop command itself and the commands
    // before it are exactly the play screen.
    list.backdrop = static_cast<int32_t>(list.commands.size());
    add(DrawOp::Backdrop).i[0] = covered ? 1 : 0;
}

void recordBackground() { add(DrawOp::Background); }

void beginRecording(const Viewport& viewport)
{
    // This also drops the previous shown list that the last swap left here.
    lists.recording.clear();
    lists.viewport = viewport;
}

bool recordingDiffersFromShown()
{
    if (lists.shownValid && lists.recording == lists.shown) return false;
    // The recorded list becomes the shown one, and the former shown list moves to recording until
    // the next beginRecording clears it.
    std::swap(lists.recording, lists.shown);
    lists.shownValid = true;
    return true;
}

const DisplayList& shownList() { return lists.shown; }

// The next recordingDiffersFromShown then reports a change whatever was recorded.
void requestRedraw() { lists.shownValid = false; }
