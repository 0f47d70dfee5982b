// Checks the pictures and the kit tables compiled into the test executable.
//
// The resources are looked up in the executable's own module exactly as the
// kit looks them up: numeric id, type name "png" or "xml".

#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// resource access

bool ResourceBytes(UINT id, const wchar_t* type, std::string* out) {
  // A null name asks for the module of the running executable, so the lookup does not depend on
  // any DLL that is loaded.
  HMODULE module = GetModuleHandleW(NULL);
  HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), type);
  if (!info) return false;
  HGLOBAL handle = LoadResource(module, info);
  DWORD size = SizeofResource(module, info);
  const void* data = handle ? LockResource(handle) : NULL;
  // A resource of zero bytes counts as a failure, just like a missing one. On every failing path
  // *out keeps what it held before.
  if (!data || size == 0) return false;
  // The size is passed explicitly because PNG data contains zero bytes, which would end a copy
  // made as a C string. The resource memory belongs to the module and is not freed here.
  out->assign(static_cast<const char*>(data), size);
  return true;
}

// The caller must make sure that at + 3 is inside the string. The casts to uint8_t stop a byte of
// 0x80 or more from being sign-extended where char is signed. The bytes 00 00 01 2C give 1 * 256 +
// 44 = 300.
uint32_t BigEndian32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

// The numbers mean something only when valid is true; a rejected picture comes back with all of
// them zero.
struct PngHeader {
  bool valid;
  uint32_t width;
  uint32_t height;
  int depth;
  int colour_type;
};

PngHeader ReadPngHeader(const std::string& png) {
  static const char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  PngHeader h = {false, 0, 0, 0, 0};
  // The 33 bytes are the signature (8), the chunk length (4), the chunk type (4), the IHDR data
  // (13) and its CRC (4). Checking the size first keeps every fixed offset below, up to 25, inside
  // the string.
  if (png.size() < 33 || std::memcmp(png.data(), kSignature, 8) != 0) return h;
  // The first chunk starts right after the signature: its length is at offset 8 and its type at
  // 12, so the IHDR fields begin at 16. An IHDR chunk always has 13 bytes of data.
  if (BigEndian32(png, 8) != 13 || png.compare(12, 4, "IHDR") != 0) return h;
  h.width = BigEndian32(png, 16);
  h.height = BigEndian32(png, 20);
  h.depth = uint8_t(png[24]);
  h.colour_type = uint8_t(png[25]);
  h.valid = true;
  return h;
}

// Windows passes either a number packed into the pointer or a pointer to a real string.
// IS_INTRESOURCE tells them apart, and a string name is passed over because it has no number to
// insert.
BOOL CALLBACK CountName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param) {
  if (IS_INTRESOURCE(name))
    reinterpret_cast<std::set<UINT>*>(param)->insert(UINT(uintptr_t(name)));
  // Returning FALSE would end the enumeration after the first name.
  return TRUE;
}

std::set<UINT> ResourceIds(const wchar_t* type) {
  std::set<UINT> ids;
  // The address of the local set travels through the callback's LONG_PTR. That works because the
  // enumeration calls back before it returns, while the set is still alive. A type without
  // resources leaves the set empty.
  EnumResourceNamesW(GetModuleHandleW(NULL), type, CountName, LONG_PTR(&ids));
  return ids;
}

// ---------------------------------------------------------------------------
// a small scanner for the flat XML of the kit tables

struct XmlElement {
  std::string tag;
  // Kept in document order with duplicates included, so a test can walk over every attribute that
  // was written.
  std::vector<std::pair<std::string, std::string> > attributes;
  std::string text;  // text up to the next tag, for non-empty elements

  // Returns a pointer into this element, valid as long as the element lives and its attributes are
  // not changed. NULL means the attribute is absent, which callers tell apart from one that is
  // present with an empty value. The first of two equal names wins.
  const std::string* Find(const std::string& name) const {
    for (size_t i = 0; i < attributes.size(); ++i)
      if (attributes[i].first == name) return &attributes[i].second;
    return NULL;
  }
};

// Returns the root's tag in *root and its child elements in document order.
bool ScanXml(const std::string& xml, std::string* root, std::vector<XmlElement>* children) {
  size_t pos = 0;
  // The number of elements open at this point: 0 when the root's tag is met, 1 for its children.
  int depth = 0;
  root->clear();
  children->clear();
  while ((pos = xml.find('<', pos)) != std::string::npos) {
    if (xml.compare(pos, 2, "<?") == 0) {
      // The position is left on the closing marker itself. It holds no '<', so the next search
      // moves on to the following tag. Comments are passed over in the same way, which keeps tags
      // inside them from being taken for elements.
      pos = xml.find("?>", pos);
      if (pos == std::string::npos) return false;
      continue;
    }
    if (xml.compare(pos, 4, "<!--") == 0) {
      pos = xml.find("-->", pos);
      if (pos == std::string::npos) return false;
      continue;
    }
    // The first '>' ends the tag, even inside quotes, so the tables must not use that character in
    // an attribute value.
    size_t end = xml.find('>', pos);
    if (end == std::string::npos) return false;
    std::string body = xml.substr(pos + 1, end - pos - 1);
    size_t after = end + 1;
    pos = after;
    if (!body.empty() && body[0] == '/') {
      --depth;
      continue;
    }
    // The trailing slash of an element such as <png name="x"/> is cut off so that the attribute
    // loop does not run into it. The flag also keeps the depth unchanged below, since no closing
    // tag will follow.
    bool empty = !body.empty() && body[body.size() - 1] == '/';
    if (empty) body.erase(body.size() - 1);
    XmlElement e;
    size_t i = 0;
    while (i < body.size() && !isspace(uint8_t(body[i]))) e.tag += body[i++];
    while (i < body.size()) {
      while (i < body.size() && isspace(uint8_t(body[i]))) ++i;
      // Blanks after the last attribute end the loop here instead of being taken for the start of
      // another name.
      if (i >= body.size()) break;
      size_t eq = body.find('=', i);
      // Only the form name="value" is accepted: single quotes, a blank after the equals sign or a
      // name without a value make the whole scan fail. The size check comes before the index it
      // protects.
      if (eq == std::string::npos || eq + 1 >= body.size() || body[eq + 1] != '"') return false;
      size_t close = body.find('"', eq + 2);
      if (close == std::string::npos) return false;
      // For the body s id="7" the name starts at i = 2, eq is 4 and close is 7. The name is 2
      // characters from 2, "id", and the value is 7 - 4 - 2 = 1 character from 6, "7". Entities
      // are stored as written, not decoded.
      e.attributes.push_back(std::make_pair(body.substr(i, eq - i),
                                            body.substr(eq + 2, close - eq - 2)));
      i = close + 1;
    }
    if (!empty) {
      // The text is taken raw, with its blanks and line breaks, so an expected text has to match
      // it byte for byte. If no further tag follows, the rest of the file is taken.
      size_t next = xml.find('<', after);
      e.text = xml.substr(after, next == std::string::npos ? std::string::npos : next - after);
    }
    // The element is placed by the depth before its own opening is counted. Elements nested deeper
    // than the root's children are scanned but not reported.
    if (depth == 0) {
      if (!root->empty()) return false;  // a second root
      *root = e.tag;
    } else if (depth == 1) {
      children->push_back(e);
    }
    if (!empty) ++depth;
  }
  // An element left open keeps the depth above zero, and an input without any element leaves the
  // root empty; both make the scan fail.
  return depth == 0 && !root->empty();
}

// Checks the pattern of lead and continuation bytes, not which characters they encode. The
// character 宋 is E5 AE 8B: E5 announces two more bytes, both of the form 10xxxxxx, and the index
// moves on by 3. A continuation byte without a lead fails, and an empty string passes.
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = uint8_t(s[i]);
    size_t more;
    if (c < 0x80) more = 0;
    else if ((c & 0xE0) == 0xC0) more = 1;
    else if ((c & 0xF0) == 0xE0) more = 2;
    else if ((c & 0xF8) == 0xF0) more = 3;
    else return false;
    // i + more is the index of the sequence's last byte. A three-byte lead at 0 in a string of 2
    // bytes gives 2 >= 2 and is refused before the loop below could read past the end.
    if (i + more >= s.size() && more > 0) return false;
    for (size_t k = 1; k <= more; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += more + 1;
  }
  return true;
}

// Uses EXPECT throughout because ASSERT needs a function that returns void. A failure is therefore
// recorded and the caller still gets a list, possibly empty or cut short, so callers check what
// they look up in it.
std::vector<XmlElement> LoadTable(UINT id, const char* expected_root) {
  std::string xml;
  std::vector<XmlElement> children;
  EXPECT_TRUE(ResourceBytes(id, L"xml", &xml)) << "XML resource " << id;
  EXPECT_TRUE(IsUtf8(xml)) << "XML resource " << id << " is not UTF-8";
  std::string root;
  EXPECT_TRUE(ScanXml(xml, &root, &children)) << "XML resource " << id << " does not scan";
  // One side is a std::string, so the contents are compared and not the pointers.
  EXPECT_EQ(expected_root, root) << "root of XML resource " << id;
  return children;
}

// ---------------------------------------------------------------------------
// pictures

struct PictureCase {
  UINT id;
  uint32_t width;
  uint32_t height;
  uint32_t count;  // sub-images side by side
};

// Each row is id, width, height and number of faces. A picture added to or removed from the
// resources needs its row changed here and the count of 76 below adjusted.
const PictureCase kPictures[] = {
    {21, 72, 24, 3},     {22, 72, 24, 3},     {2200, 174, 24, 3},  {23, 650, 120, 1},
    {24, 100, 80, 1},    {25, 100, 80, 1},    {26, 100, 80, 1},    {27, 100, 80, 1},
    {28, 100, 80, 1},    {1001, 100, 80, 1},  {29, 402, 40, 1},    {30, 402, 40, 1},
    {31, 402, 40, 1},    {33, 32, 32, 1},     {34, 32, 32, 1},     {35, 32, 32, 1},
    {36, 18, 18, 1},     {37, 18, 18, 1},     {38, 280, 36, 1},    {39, 32, 32, 1},
    {40, 32, 32, 1},     {41, 744, 60, 3},    {42, 8, 8, 1},       {43, 45, 45, 1},
    {44, 18, 18, 1},     {45, 264, 26, 4},    {46, 18, 18, 1},     {47, 8, 8, 1},
    {48, 8, 8, 1},       {49, 180, 24, 1},    {500, 16, 16, 1},    {51, 32, 32, 1},
    {52, 16, 16, 1},     {53, 64, 80, 1},     {54, 16, 57, 1},     {55, 24, 24, 1},
    {56, 24, 24, 1},     {57, 58, 16, 1},     {58, 336, 40, 1},    {59, 58, 16, 1},
    {71, 20, 6, 1},      {72, 20, 10, 1},     {73, 16, 16, 1},     {74, 16, 16, 1},
    {75, 16, 16, 1},     {76, 156, 24, 3},    {81, 64, 64, 1},     {82, 64, 64, 1},
    {83, 72, 24, 3},     {84, 72, 24, 3},     {90, 300, 30, 1},    {91, 35, 35, 1},
    {92, 156, 25, 3},    {93, 156, 25, 3},    {94, 35, 35, 1},     {101, 54, 18, 3},
    {102, 54, 18, 3},    {103, 54, 18, 3},    {104, 54, 18, 3},    {400, 64, 64, 1},
    {401, 650, 450, 1},  {701, 21, 21, 1},    {702, 21, 21, 1},    {703, 21, 21, 1},
    {704, 21, 21, 1},    {705, 21, 21, 1},    {706, 21, 21, 1},    {707, 21, 21, 1},
    {708, 21, 21, 1},    {801, 456, 228, 1},  {802, 456, 228, 1},  {803, 456, 228, 1},
    {804, 456, 228, 1},  {901, 154, 17, 1},   {902, 65, 65, 1},    {903, 48, 48, 1},
};

TEST(ResourcePictures, EveryPictureHasItsSizeAndIsRgba) {
  for (size_t i = 0; i < sizeof(kPictures) / sizeof(kPictures[0]); ++i) {
    const PictureCase& c = kPictures[i];
    SCOPED_TRACE(testing::Message() << "PNG " << c.id);
    std::string png;
    // ASSERT leaves the whole test, not just this round, so pictures after the first missing or
    // unreadable one go unchecked in that run. The trace above names the one that stopped it.
    ASSERT_TRUE(ResourceBytes(c.id, L"png", &png));
    PngHeader h = ReadPngHeader(png);
    ASSERT_TRUE(h.valid);
    EXPECT_EQ(c.width, h.width);
    EXPECT_EQ(c.height, h.height);
    EXPECT_EQ(8, h.depth);
    EXPECT_EQ(6, h.colour_type);  // truecolour with alpha
    // A strip must divide evenly into its faces: picture 41 is 744 wide with 3 faces, 248 each,
    // and leaves no remainder.
    EXPECT_EQ(0u, h.width % c.count);
  }
}

TEST(ResourcePictures, ExactlyTheListedPicturesAreCompiledIn) {
  std::set<UINT> expected;
  for (size_t i = 0; i < sizeof(kPictures) / sizeof(kPictures[0]); ++i)
    expected.insert(kPictures[i].id);
  // The set swallows a repeated id, so a row listed twice shows up here as a smaller count.
  EXPECT_EQ(76u, expected.size());
  // Comparing whole sets catches both a listed picture that is missing and a compiled one that
  // nobody listed.
  EXPECT_EQ(expected, ResourceIds(L"PNG"));
  std::string png;
  // The skin table still names 20 and 2000, for "title" and "closebtn", so their absence is pinned
  // down here as expected.
  EXPECT_FALSE(ResourceBytes(20, L"png", &png)) << "picture 20 stays absent";
  EXPECT_FALSE(ResourceBytes(2000, L"png", &png)) << "picture 2000 stays absent";
}

// ---------------------------------------------------------------------------
// skins

struct SkinCase {
  const char* name;
  // The tag the skin's element must have, not an attribute.
  const char* type;
  int src;       // 0: no picture
  int subwidth;  // -1: attribute absent
};

// A subwidth of 0 differs from -1: "title", "back_file" and "restore_file" must carry the
// attribute with the value 0, while a -1 row must not have it at all. "unusedbtn" is the one row
// without a picture.
const SkinCase kSkins[] = {
    {"closebtn", "png", 2000, 100},      {"title", "png", 20, 0},
    {"close", "png", 21, 24},            {"min", "png", 22, 24},
    {"help", "png", 2200, 58},           {"title_bg", "png", 23, -1},
    {"tab_radure", "png", 24, -1},       {"tab_backup", "png", 25, -1},
    {"tab_soft", "png", 26, -1},         {"tab_help", "png", 27, -1},
    {"tab_hot", "png", 28, -1},          {"tab_hover", "png", 1001, -1},
    {"step1", "png", 29, -1},            {"step2", "png", 30, -1},
    {"step3", "png", 31, -1},            {"hardware", "png", 33, -1},
    {"software", "png", 34, -1},         {"wifi", "png", 35, -1},
    {"right", "png", 36, -1},            {"wrong", "png", 37, -1},
    {"system_bg", "png", 38, -1},        {"suggest", "png", 43, -1},
    {"empty_circle", "png", 44, -1},     {"change_sys", "png", 45, 66},
    {"init", "png", 46, -1},             {"orange_point", "png", 47, -1},
    {"green_point", "png", 48, -1},      {"cloud_txt", "png", 49, -1},
    {"error_msg", "png", 500, -1},       {"localsystem", "png", 39, -1},
    {"xl", "png", 40, -1},               {"startbtn", "png", 41, 248},
    {"yellowPoint", "png", 42, -1},      {"msgbox_title", "png", 90, -1},
    {"msgbox_icon", "png", 91, -1},      {"msgbox_ok", "png", 92, 52},
    {"msgbox_cancel", "png", 93, 52},    {"msgbox_icon_ok", "png", 94, -1},
    {"download_progress", "png", 71, -1}, {"download_progress_bg", "png", 72, -1},
    {"pause", "png", 73, -1},            {"reset", "png", 74, -1},
    {"continue", "png", 75, -1},         {"downloadBtn", "png", 76, 52},
    {"system_icon", "png", 51, -1},      {"goback", "png", 52, -1},
    {"download_finish", "png", 53, -1},  {"frame_bg", "png", 54, -1},
    {"frame_check", "png", 55, -1},      {"frame_uncheck", "png", 56, -1},
    {"restart_later", "png", 57, -1},    {"restart_tip", "png", 58, -1},
    {"goto_backfile", "png", 59, -1},    {"back_file", "png", 81, 0},
    {"restore_file", "png", 82, 0},      {"browse_backup_path", "png", 83, 24},
    {"browse_restore_path", "png", 84, 24}, {"check_btn", "png", 101, 18},
    {"uncheck_btn", "png", 102, 18},     {"restore_check_btn", "png", 103, 18},
    {"restore_uncheck_btn", "png", 104, 18}, {"shadow", "png", 400, -1},
    {"start_page", "png", 401, -1},      {"pic1", "png", 801, -1},
    {"pic2", "png", 802, -1},            {"pic3", "png", 803, -1},
    {"pic4", "png", 804, -1},            {"helpimg1_normal", "png", 701, -1},
    {"helpimg1_hot", "png", 702, -1},    {"helpimg2_normal", "png", 703, -1},
    {"helpimg2_hot", "png", 704, -1},    {"helpimg3_normal", "png", 705, -1},
    {"helpimg3_hot", "png", 706, -1},    {"helpimg4_normal", "png", 707, -1},
    {"helpimg4_hot", "png", 708, -1},    {"unusedbtn", "button", 0, -1},
    {"loading_soft_txt", "png", 901, -1}, {"loading_soft_img", "png", 902, -1},
    {"default_soft_img", "png", 903, -1},
};

TEST(ResourceSkins, TableDefinesEverySkinOnceWithItsSourceAndSubWidth) {
  std::vector<XmlElement> skins = LoadTable(60000, "skins");
  const size_t expected = sizeof(kSkins) / sizeof(kSkins[0]);
  ASSERT_EQ(79u, expected);
  // Together with the check for repeated names and the lookup of each expected name below, equal
  // counts also rule out a skin that is not listed.
  EXPECT_EQ(expected, skins.size());
  // The map points into the skins vector, which must not grow or shrink while the map is in use.
  std::map<std::string, const XmlElement*> by_name;
  for (size_t i = 0; i < skins.size(); ++i) {
    const std::string* name = skins[i].Find("name");
    ASSERT_TRUE(name != NULL) << "skin element " << i << " has no name";
    EXPECT_TRUE(by_name.insert(std::make_pair(*name, &skins[i])).second)
        << "skin " << *name << " is defined twice";
  }
  for (size_t i = 0; i < expected; ++i) {
    const SkinCase& c = kSkins[i];
    SCOPED_TRACE(c.name);
    std::map<std::string, const XmlElement*>::const_iterator it = by_name.find(c.name);
    ASSERT_TRUE(it != by_name.end());
    const XmlElement& e = *it->second;
    EXPECT_EQ(c.type, e.tag);
    const std::string* src = e.Find("src");
    if (c.src) {
      ASSERT_TRUE(src != NULL);
      // atoi returns 0 for text that does not start with a number, which can never equal the
      // nonzero id expected in this branch.
      EXPECT_EQ(c.src, atoi(src->c_str()));
    } else {
      EXPECT_TRUE(src == NULL);
    }
    const std::string* sub = e.Find("subwidth");
    if (c.subwidth < 0) {
      EXPECT_TRUE(sub == NULL);
    } else {
      ASSERT_TRUE(sub != NULL);
      EXPECT_EQ(c.subwidth, atoi(sub->c_str()));
    }
  }
}

TEST(ResourceSkins, EveryNamedPictureExistsAndFitsItsSubWidth) {
  std::vector<XmlElement> skins = LoadTable(60000, "skins");
  int checked = 0;
  for (size_t i = 0; i < skins.size(); ++i) {
    const std::string* src = skins[i].Find("src");
    if (!src) continue;
    const int id = atoi(src->c_str());
    SCOPED_TRACE(testing::Message() << "skin " << *skins[i].Find("name") << " src " << id);
    std::string png;
    // These two ids are named by skins but have no picture. They leave the loop before the
    // counter, so they are not part of the total at the end.
    if (id == 20 || id == 2000) {
      EXPECT_FALSE(ResourceBytes(id, L"png", &png));
      continue;
    }
    ASSERT_TRUE(ResourceBytes(id, L"png", &png));
    PngHeader h = ReadPngHeader(png);
    ASSERT_TRUE(h.valid);
    const std::string* sub = skins[i].Find("subwidth");
    // A missing subwidth and a subwidth of 0 are treated alike: there is no face width to check,
    // and the division below is never done with zero.
    const int subwidth = sub ? atoi(sub->c_str()) : 0;
    if (subwidth > 0) {
      // For "help" the picture is 174 wide and the subwidth 58: no remainder and 3 faces. For
      // "change_sys" 264 / 66 gives 4.
      EXPECT_EQ(0u, h.width % subwidth);
      // normal, hover and pressed at least; the only skinned button that can
      // be disabled ("change_sys") carries a fourth face
      EXPECT_EQ(*skins[i].Find("name") == "change_sys" ? 4u : 3u, h.width / subwidth);
    }
    ++checked;
  }
  // Of the 79 skins one has no src and two name the absent pictures, which leaves 76. The total
  // also keeps the test from passing when the table could not be loaded and the loop never ran.
  EXPECT_EQ(76, checked);
}

TEST(ResourceSkins, ProgressSkinsKeepTheirMargins) {
  std::vector<XmlElement> skins = LoadTable(60000, "skins");
  struct Case {
    const char* name;
    const char* attribute;
    const char* value;
  } const cases[] = {
      {"download_progress", "margin_left", "5"},
      {"download_progress", "margin_right", "5"},
      {"download_progress", "middle_title", "1"},
      {"download_progress_bg", "margin_left", "3"},
      {"download_progress_bg", "margin_right", "3"},
      {"download_progress_bg", "middle_tile", "1"},
      {"unusedbtn", "bg", "FFFFFF"},
      {"unusedbtn", "border", "FFFFFF"},
      {"unusedbtn", "bgup", "FFFFFF"},
      {"unusedbtn", "bguphover", "FFFFFF"},
      {"unusedbtn", "bguppush", "FFFFFF"},
      {"unusedbtn", "bgdown", "FFFFFF"},
      {"unusedbtn", "bgdownhover", "FFFFFF"},
      {"unusedbtn", "bgdownpush", "FFFFFF"},
  };
  // Each row is looked up on its own, and values are compared as text, so "05" would not pass for
  // "5".
  for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k) {
    SCOPED_TRACE(testing::Message() << cases[k].name << " " << cases[k].attribute);
    const XmlElement* found = NULL;
    for (size_t i = 0; i < skins.size(); ++i) {
      const std::string* name = skins[i].Find("name");
      if (name && *name == cases[k].name) found = &skins[i];
    }
    ASSERT_TRUE(found != NULL);
    const std::string* v = found->Find(cases[k].attribute);
    ASSERT_TRUE(v != NULL);
    EXPECT_EQ(cases[k].value, *v);
  }
  // the track's middle is tiled, the fill's is stretched: the fill has no
  // correctly spelt tiling switch
  for (size_t i = 0; i < skins.size(); ++i) {
    const std::string* name = skins[i].Find("name");
    if (name && *name == "download_progress") {
      EXPECT_TRUE(skins[i].Find("middle_tile") == NULL);
    }
  }
}

// ---------------------------------------------------------------------------
// styles

TEST(ResourceStyles, EveryClassIsDefinedOnceWithAllowedAttributes) {
  // The complete list of classes: one missing from the table or added to it fails the comparison
  // at the end of the test.
  static const char* const kNames[] = {
      "msgboxhead",     "msgboxbody",    "msgboxfoot",    "dlgtitle",      "btnText",
      "btnTextDownload", "normalText",   "btn_bottom_nor", "btn_bottom_dis", "btn_reinstall",
      "txt_title",      "txt_check",     "txt_suggest",   "txt_best_sys",  "txt_selected_sys",
      "txt_warnning",   "txt_download",  "selectbtn",     "normalbtn",     "underlineText",
      "btn_backup",     "btn_restore",   "baseText_gray", "baseText_green", "baseText_blue",
      "reboot_title",   "reboot_text",   "unusedbtn",     "helpbtn",
  };
  static const char* const kAttributes[] = {"name", "font", "crtext", "crbg", "crhover",
                                            "textmode", "cursor", "skin", "margin"};
  static const char* const kFonts[] = {"0000", "0002", "0004", "0300", "0400", "0600"};
  static const char* const kModes[] = {"24", "25", "40025", "40024", "40A024", "40A025"};
  // The counts 9, 6 and 6 are the lengths of the arrays above and have to change with them, as
  // does the 29 used for the class names below.
  std::set<std::string> attributes(kAttributes, kAttributes + 9);
  std::set<std::string> fonts(kFonts, kFonts + 6);
  std::set<std::string> modes(kModes, kModes + 6);

  std::vector<XmlElement> classes = LoadTable(60001, "style");
  std::set<std::string> names;
  for (size_t i = 0; i < classes.size(); ++i) {
    const XmlElement& e = classes[i];
    EXPECT_EQ("class", e.tag);
    const std::string* name = e.Find("name");
    ASSERT_TRUE(name != NULL);
    SCOPED_TRACE(*name);
    // insert reports false in second when the name is already there, which is how a repeated class
    // is noticed.
    EXPECT_TRUE(names.insert(*name).second) << "defined twice";
    for (size_t a = 0; a < e.attributes.size(); ++a) {
      const std::string& key = e.attributes[a].first;
      const std::string& value = e.attributes[a].second;
      // An attribute outside the list fails even if its value looks sensible, so a misspelt name
      // cannot slip in unnoticed.
      EXPECT_TRUE(attributes.count(key)) << "attribute " << key;
      if (key == "font") {
        EXPECT_TRUE(fonts.count(value)) << "font " << value;
      }
      if (key == "textmode") {
        EXPECT_TRUE(modes.count(value)) << "textmode " << value;
      }
      if (key == "cursor") {
        EXPECT_TRUE(value == "hand" || value == "arrow");
      }
      // The attribute is optional, but a class that has it may name just this one skin.
      if (key == "skin") {
        EXPECT_EQ("unusedbtn", value);
      }
    }
    // the frame of the list rows and the help pictures draw no background
    if (*name == "btnText" || *name == "helpbtn") {
      EXPECT_TRUE(e.Find("crbg") == NULL);
    }
  }
  EXPECT_EQ(std::set<std::string>(kNames, kNames + 29), names);
}

TEST(ResourceStyles, GivenClassesCarryTheirValues) {
  struct Case {
    const char* name;
    const char* attribute;
    const char* value;
  } const cases[] = {
      {"msgboxhead", "font", "0000"},       {"msgboxhead", "crtext", "000000"},
      {"msgboxhead", "crbg", "8EBEED"},     {"btn_reinstall", "font", "0600"},
      {"btn_reinstall", "crbg", "76BF3A"},  {"btn_reinstall", "crtext", "FFFFFF"},
      {"btn_reinstall", "textmode", "40025"}, {"btn_reinstall", "cursor", "hand"},
      {"underlineText", "font", "0002"},    {"underlineText", "crtext", "6da867"},
      {"underlineText", "crhover", "428a3b"}, {"underlineText", "textmode", "40A024"},
      {"underlineText", "cursor", "hand"},  {"unusedbtn", "skin", "unusedbtn"},
      {"unusedbtn", "font", "0000"},        {"unusedbtn", "crtext", "FF"},
      {"unusedbtn", "textmode", "40025"},   {"unusedbtn", "margin", "0"},
      {"helpbtn", "cursor", "hand"},
  };
  std::vector<XmlElement> classes = LoadTable(60001, "style");
  for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k) {
    SCOPED_TRACE(testing::Message() << cases[k].name << " " << cases[k].attribute);
    const XmlElement* found = NULL;
    for (size_t i = 0; i < classes.size(); ++i) {
      const std::string* name = classes[i].Find("name");
      if (name && *name == cases[k].name) found = &classes[i];
    }
    ASSERT_TRUE(found != NULL);
    const std::string* v = found->Find(cases[k].attribute);
    ASSERT_TRUE(v != NULL);
    // The comparison is case-sensitive and does not read the colours as numbers: "6da867" has to
    // be in lower case in the table, and "8EBEED" in upper case.
    EXPECT_EQ(cases[k].value, *v);
  }
}

// ---------------------------------------------------------------------------
// strings

TEST(ResourceStrings, TableHoldsExactlyTheTexts) {
  // The literals are compared as bytes with the table's UTF-8, so the compiler must also store
  // them as UTF-8. The placeholders such as %s and %d are part of the expected text.
  struct Case {
    int id;
    const char* text;
  } const cases[] = {
      {1, "微软雅黑"},
      {2, "宋体"},
      {3, "正在检测基础硬件条件..."},
      {4, "正在检测系统软件环境..."},
      {5, "正在检测网络连接状态..."},
      {6, "基础硬件条件......"},
      {7, "系统软件环境......"},
      {8, "服务连接状态......"},
      {10, "下一步"},
      {11, "当前系统：%s %s"},
      {12, "%s"},
      {13, "%s %s"},
      {14, "%s %s/s"},
      {15, "%s %s"},
      {16, "%d %s"},
      {17, "重新选择"},
      {18, "暂停下载"},
      {19, "系统将在%d s后自动重启，后续安装过程将自动完成"},
      {20, "正在下载文件："},
      {21, "正在校验文件："},
      {22, "Brenvox"},
      {23, "重装工作已准备就绪"},
      {24, "下次重启后将进入自动重装阶段。"},
  };
  std::vector<XmlElement> strings = LoadTable(60002, "string");
  std::map<int, std::string> table;
  for (size_t i = 0; i < strings.size(); ++i) {
    EXPECT_EQ("s", strings[i].tag);
    const std::string* id = strings[i].Find("id");
    ASSERT_TRUE(id != NULL);
    // The text is the raw run up to the next tag, so blanks or a line break around it in the table
    // would make the comparison below fail.
    EXPECT_TRUE(table.insert(std::make_pair(atoi(id->c_str()), strings[i].text)).second)
        << "string " << *id << " is defined twice";
  }
  const size_t n = sizeof(cases) / sizeof(cases[0]);
  // Equal counts plus the presence of each listed id mean there is no extra string. The gap at 9
  // gets its own check, so a string added there is reported by number.
  EXPECT_EQ(n, table.size());
  EXPECT_EQ(0u, table.count(9));
  for (size_t k = 0; k < n; ++k) {
    SCOPED_TRACE(testing::Message() << "string " << cases[k].id);
    // Must come before the lookup by operator[], which would insert an empty text for an unknown
    // id instead of reporting it as missing.
    ASSERT_EQ(1u, table.count(cases[k].id));
    EXPECT_EQ(cases[k].text, table[cases[k].id]);
  }
}

TEST(ResourceStrings, TablesAreFoundByLowerCaseTypeName) {
  const UINT ids[] = {60000, 60001, 60002};
  for (size_t i = 0; i < 3; ++i) {
    std::string a, b;
    EXPECT_TRUE(ResourceBytes(ids[i], L"xml", &a)) << ids[i];
    EXPECT_TRUE(ResourceBytes(ids[i], L"XML", &b)) << ids[i];
    // Both spellings have to reach the same bytes, so the case of the type name makes no
    // difference to the lookup.
    EXPECT_EQ(a, b);
    // The declaration has to be the very first thing in the file: a UTF-8 byte order mark before
    // it would move it to 3, and a missing one gives npos.
    EXPECT_EQ(0u, a.find("<?xml")) << ids[i];
    // all three are in the Chinese (Simplified) language of the script
    EXPECT_TRUE(FindResourceExW(GetModuleHandleW(NULL), L"XML", MAKEINTRESOURCEW(ids[i]),
                                MAKELANGID(LANG_CHINESE, SUBLANG_CHINESE_SIMPLIFIED)) != NULL)
        << ids[i];
  }
}

}  // namespace
