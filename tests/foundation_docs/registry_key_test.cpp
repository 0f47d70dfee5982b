/*
 * Checks CRegistryKey against the real registry under the current user. SetUp creates a key named
 * after the running test and keeps a raw handle to it. Through that handle the tests store values
 * of chosen types and sizes, or read back what the class wrote, so the class is not judged by its
 * own calls. TearDown closes the handle and deletes the key.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixture_data.h"
#include "system/registry_key.h"

namespace {

// Each test works in its own key below HKCU, removed before and after.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_path = L"Software\\BrenvoxTests\\";
        m_path += fixtures::Utf8ToWide(info->name());
        // Clears what an interrupted earlier run may have left, since RegCreateKeyExW would open
        // an existing key with its old values.
        RegDeleteTreeCompat();
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, m_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // Set only after the key was created; TearDown also runs when SetUp fails and tests this
        // handle before closing it.
        m_raw = key;
    }
    void TearDown() override {
        if (m_raw) RegCloseKey(m_raw);
        RegDeleteTreeCompat();
    }
    void SetRaw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        ASSERT_EQ(RegSetValueExW(m_raw, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    }
    // RegDeleteKeyW refuses a key that still has subkeys, so "sub" goes first. Only that one level
    // is handled: a test that creates another subkey must add it here.
    void RegDeleteTreeCompat() {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, m_path, 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            RegDeleteKeyW(key, L"sub");
            RegCloseKey(key);
        }
        RegDeleteKeyW(HKEY_CURRENT_USER, m_path);
    }

    CStringW m_path;
    HKEY m_raw = nullptr;
};

}  // namespace

TEST_F(RegistryKeyTest, QueryStringTable) {
    const wchar_t text[] = L"C:\\Program Files\\\x5B89\x5168";
    SetRaw(L"sz", REG_SZ, text, sizeof(text));
    SetRaw(L"expand", REG_EXPAND_SZ, L"%SystemRoot%\\x", sizeof(L"%SystemRoot%\\x"));
    // Sizes are in bytes: 8 covers the four letters without their NUL. The next line's 7 covers
    // three letters and half of the fourth, so "abc" is expected.
    SetRaw(L"unterminated", REG_SZ, L"abcd", 8);     // no NUL stored
    SetRaw(L"odd", REG_SZ, L"abcd", 7);              // half a unit at the end
    SetRaw(L"empty", REG_SZ, L"", 0);
    const DWORD number = 7;
    SetRaw(L"dword", REG_DWORD, &number, sizeof(number));
    SetRaw(L"binary", REG_BINARY, "\x01\x02", 2);
    SetRaw(nullptr, REG_SZ, L"default", sizeof(L"default"));

    CRegistryKey key;
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, m_path, TRUE));
    struct Case {
        const wchar_t* name;
        BOOL ok;
        const wchar_t* value;
    } cases[] = {
        {L"sz", TRUE, text},
        {L"expand", TRUE, L"%SystemRoot%\\x"},  // not expanded
        {L"unterminated", TRUE, L"abcd"},
        {L"odd", TRUE, L"abc"},
        {L"empty", TRUE, L""},
        {nullptr, TRUE, L"default"},
        {L"dword", FALSE, nullptr},
        {L"binary", FALSE, nullptr},
        {L"missing", FALSE, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name ? fixtures::WideToUtf8(c.name) : "(default)");
        // The preset text shows that a failed query leaves the caller's string alone.
        CStringW value = L"untouched";
        EXPECT_EQ(key.QueryString(c.name, value), c.ok);
        EXPECT_EQ(fixtures::WideToUtf8(value), fixtures::WideToUtf8(c.ok ? c.value : L"untouched"));
    }
}

TEST_F(RegistryKeyTest, OpenExistingOnlyOrCreate) {
    CRegistryKey key;
    CStringW value;
    // A key that was never opened must answer with failure.
    EXPECT_FALSE(key.QueryString(L"x", value));
    const CStringW sub = m_path + L"\\sub";
    // TRUE opens only an existing key, so this fails and leaves no handle; FALSE creates it.
    EXPECT_FALSE(key.Open(HKEY_CURRENT_USER, sub, TRUE));
    EXPECT_EQ(key.GetHandle(), nullptr);
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, sub, FALSE));
    EXPECT_NE(key.GetHandle(), nullptr);
    key.Close();
    EXPECT_EQ(key.GetHandle(), nullptr);
    key.Close();  // closing twice is harmless
    // Closing does not delete the key, so it can now be opened as an existing one.
    EXPECT_TRUE(key.Open(HKEY_CURRENT_USER, sub, TRUE));
}

TEST_F(RegistryKeyTest, DwordReadAndWrite) {
    CRegistryKey key;
    DWORD value = 99;
    EXPECT_FALSE(key.QueryDword(L"flag", value));
    EXPECT_FALSE(key.SetDword(L"flag", 1));
    ASSERT_TRUE(key.Open(HKEY_CURRENT_USER, m_path, TRUE));
    EXPECT_FALSE(key.QueryDword(L"flag", value));
    EXPECT_EQ(value, 99u);
    ASSERT_TRUE(key.SetDword(L"flag", 0xDEADBEEF));
    ASSERT_TRUE(key.QueryDword(L"flag", value));
    EXPECT_EQ(value, 0xDEADBEEFu);

    DWORD raw = 0, type = 0, size = sizeof(raw);
    // Read through the raw handle to prove that the value was stored as REG_DWORD.
    ASSERT_EQ(RegQueryValueExW(m_raw, L"flag", nullptr, &type, reinterpret_cast<BYTE*>(&raw), &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(raw, 0xDEADBEEFu);

    // A string holding a digit is not converted: the query fails and value stays 5.
    SetRaw(L"text", REG_SZ, L"1", sizeof(L"1"));
    value = 5;
    EXPECT_FALSE(key.QueryDword(L"text", value));
    EXPECT_EQ(value, 5u);
}
