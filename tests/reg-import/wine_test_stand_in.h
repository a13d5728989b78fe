/* The registry calls and the importer run that the importer's conformance cases use,
   stood in for by our own: each case writes a .reg file, imports it with qeldev into a
   .reg file that stands for the registry, and checks what it finds there. Included first
   by the cases extracted at build time (extract_cases.sh); C, as the cases are. */
#ifndef QEL_WINE_TEST_STAND_IN_H
#define QEL_WINE_TEST_STAND_IN_H

#include <stddef.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int BOOL;
typedef unsigned char BYTE;
typedef unsigned int DWORD;
typedef int LONG;
typedef unsigned int REGSAM;
typedef struct StandInKey* HKEY;

#define TRUE 1
#define FALSE 0

#define REG_NONE 0
#define REG_SZ 1
#define REG_EXPAND_SZ 2
#define REG_BINARY 3
#define REG_DWORD 4
#define REG_DWORD_BIG_ENDIAN 5
#define REG_LINK 6
#define REG_MULTI_SZ 7
#define REG_QWORD 11

#define ERROR_SUCCESS 0
#define ERROR_FILE_NOT_FOUND 2
#define ERROR_ACCESS_DENIED 5
#define ERROR_MORE_DATA 234

#define KEY_READ 0x20019u
#define KEY_SET_VALUE 0x0002u

#define KEY_WINE "Software\\Wine"
#define KEY_BASE KEY_WINE "\\reg_test"
#define REG_EXIT_SUCCESS 0
#define REG_EXIT_FAILURE 1

#define TODO_REG_TYPE (0x0001u)
#define TODO_REG_SIZE (0x0002u)
#define TODO_REG_DATA (0x0004u)
#define TODO_REG_COMPARE (0x0008u)

HKEY standInCurrentUser(void);
#define HKEY_CURRENT_USER standInCurrentUser()

/* Windows is the reference: what Wine marks as not done yet is checked all the same, and
   what only old Windows versions do is not accepted. */
#define todo_wine
#define todo_wine_if(condition)
#define broken(condition) 0
void standInCheck(unsigned line, int passed, const char* format, ...);
#define ok(condition, ...) standInCheck(__LINE__, (condition) != 0, __VA_ARGS__)
#define lok(condition, ...) standInCheck(line, (condition) != 0, __VA_ARGS__)

LONG RegOpenKeyExA(HKEY root, const char* path, DWORD options, REGSAM sam, HKEY* key);
LONG RegCloseKey(HKEY key);
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
LONG RegDeleteKeyA(HKEY root, const char* path);
LONG RegDeleteValueA(HKEY key, const char* name);

/* The helpers of the importer's tests, by what they do. */
BOOL standInImport(unsigned line, const char* contents, BOOL unicode, DWORD* rc);
#define test_import_str(contents, rc) standInImport(__LINE__, contents, FALSE, rc)
#define test_import_wstr(contents, rc) standInImport(__LINE__, contents, TRUE, rc)

void verify_reg_(unsigned line, HKEY key, const char* name, DWORD type, const void* data, DWORD size, DWORD todo);
void verify_reg_nonexist_(unsigned line, HKEY key, const char* name);
void open_key_(unsigned line, HKEY root, const char* path, REGSAM sam, HKEY* key);
void close_key_(unsigned line, HKEY key);
void verify_key_(unsigned line, HKEY root, const char* path, REGSAM sam);
void verify_key_nonexist_(unsigned line, HKEY root, const char* path, REGSAM sam);
void delete_key_(unsigned line, HKEY root, const char* path, REGSAM sam);
LONG delete_tree_(unsigned line, HKEY root, const char* path, REGSAM sam);
void delete_value_(unsigned line, HKEY key, const char* name);
#define verify_reg(k, v, t, d, s, todo) verify_reg_(__LINE__, k, v, t, d, s, todo)
#define verify_reg_nonexist(k, v) verify_reg_nonexist_(__LINE__, k, v)
#define open_key(r, p, s, k) open_key_(__LINE__, r, p, s, k)
#define close_key(k) close_key_(__LINE__, k)
#define verify_key(r, p, s) verify_key_(__LINE__, r, p, s)
#define verify_key_nonexist(r, p, s) verify_key_nonexist_(__LINE__, r, p, s)
#define delete_key(r, p, s) delete_key_(__LINE__, r, p, s)
#define delete_tree(r, p, s) delete_tree_(__LINE__, r, p, s)
#define delete_value(k, n) delete_value_(__LINE__, k, n)

/* The four groups of cases, as extracted. */
void test_import(void);
void test_unicode_import(void);
void test_import_with_whitespace(void);
void test_unicode_import_with_whitespace(void);

#ifdef __cplusplus
}
#endif

#endif
