/* The sample machine's command-line tools: a Windows console program that stands in for
 * the Delphi compiler of one release, or, built with TOOL_OTHER, for one of the C++ tools
 * beside it (its banner only). scripts/make-demo-compilers.sh builds one binary per tool and
 * release from this file; the release comes from its defines:
 *   TOOL_NAME "dcc32", BANNER, COPYRIGHT, COMPILER_VERSION 32.0, RTL_VERSION 32.0,
 *   VER_SYMBOLS "VER320", TARGET "Win32" | "Win64" | "Linux64".
 * The compiler takes the options as the compiler wrapper passes them (also in @ response
 * files), reads the package's or program's sources as far as the demo needs (the package
 * clause, conditional directives, include files, messages, routines), prints what the
 * compiler prints, and on success writes small stand-ins where the compiler writes its
 * output, and with -GD a detailed map. Paths are Windows paths, opened as such. */
#include <ctype.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

#ifndef TOOL_NAME
#error "build with -DTOOL_NAME=... (scripts/make-demo-compilers.sh)"
#endif

#ifdef TOOL_OTHER

int main(int argc, char **argv) {
  (void)argc;
  (void)argv;
  printf("%s\n%s\n", BANNER, COPYRIGHT);
  printf("%s: the sample machine's stand-in builds no C++ sources\n", TOOL_NAME);
  return 1;
}

#else

/* The compilers number their messages from Delphi 2005 (compiler version 17) on. */
static const char *fileNotFound(void) {
  return COMPILER_VERSION >= 17 ? "F1026 File not found: '%s'" : "File not found: '%s'";
}

#define MAX_PATH_TEXT 1024
#define MAX_NAME 256

static void fatal(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  printf("Fatal: ");
  vprintf(format, arguments);
  printf("\n");
  va_end(arguments);
  exit(1);
}

static void *grown(void *items, int count, int *capacity, size_t size) {
  if (count < *capacity) return items;
  *capacity = *capacity ? *capacity * 2 : 16;
  items = realloc(items, (size_t)*capacity * size);
  if (!items) fatal("Out of memory");
  return items;
}

static void copyText(char *target, size_t size, const char *text) { snprintf(target, size, "%s", text); }

static int equalsIgnoringCase(const char *a, const char *b) { return _stricmp(a, b) == 0; }

static int startsIgnoringCase(const char *text, const char *prefix) {
  return _strnicmp(text, prefix, strlen(prefix)) == 0;
}


/* ---- Files ---- */

static int isFolder(const char *path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static int isFile(const char *path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

static char *readWholeFile(const char *path, long *length) {
  FILE *file = fopen(path, "rb");
  if (!file) return NULL;
  fseek(file, 0, SEEK_END);
  *length = ftell(file);
  fseek(file, 0, SEEK_SET);
  char *data = malloc((size_t)*length + 1);
  if (!data || fread(data, 1, (size_t)*length, file) != (size_t)*length) fatal("Could not read '%s'", path);
  data[*length] = 0;
  fclose(file);
  return data;
}

static int isSeparator(char c) { return c == '\\' || c == '/'; }

static int isAbsolute(const char *path) {
  return isSeparator(path[0]) || (isalpha((unsigned char)path[0]) && path[1] == ':');
}

/* The part after the last separator. */
static const char *baseName(const char *path) {
  const char *name = path;
  for (const char *c = path; *c; c++)
    if (isSeparator(*c)) name = c + 1;
  return name;
}

/* A folder option's value without the separators that may end it. */
static void withoutSeparator(char *folder) {
  size_t length = strlen(folder);
  while (length > 0 && isSeparator(folder[length - 1])) folder[--length] = 0;
}

static void joinPath(char *target, size_t size, const char *folder, const char *name) {
  snprintf(target, size, "%s\\%s", folder, name);
}

/* ---- Options ---- */

typedef struct {
  char source[MAX_PATH_TEXT];
  char searchPath[8 * MAX_PATH_TEXT];
  char exeFolder[MAX_PATH_TEXT], dcuFolder[MAX_PATH_TEXT], bplFolder[MAX_PATH_TEXT], dcpFolder[MAX_PATH_TEXT];
  char defines[MAX_PATH_TEXT];
  int detailedMap;
} Options;

static Options options;
static char sourceFolder[MAX_PATH_TEXT];  // of the source the command line names

/* NAME beside the source or in a folder of the search path: whether it is there. */
static int findOnSearchPath(const char *name, char *path, size_t size) {
  char folders[sizeof options.searchPath + 4];
  snprintf(folders, sizeof folders, ".;%s", options.searchPath);
  for (char *folder = strtok(folders, ";"); folder; folder = strtok(NULL, ";")) {
    withoutSeparator(folder);
    joinPath(path, size, strcmp(folder, ".") == 0 ? sourceFolder : folder, name);
    if (isFile(path)) return 1;
  }
  return 0;
}

static void appendList(char *list, size_t size, const char *items) {
  size_t used = strlen(list);
  snprintf(list + used, size - used, "%s%s", used ? ";" : "", items);
}

static void readResponseFile(const char *path);

/* The unit output folder is -N up to Delphi 2007's compiler; from compiler version 24 on it
 * is -NU (and -NX goes), -NS (unit scope names) is left out from 23 on; the BDS compilers
 * take -N0 for it and leave out the C++ outputs of dual packages (-NB, -NH, -NO). */
static void takeUnitFolderOption(const char *option) {
  const int bds = COMPILER_VERSION >= 18;
  const char kind = (char)toupper((unsigned char)option[2]);
  if (bds && COMPILER_VERSION >= 24 && kind == 'U') copyText(options.dcuFolder, MAX_PATH_TEXT, option + 3);
  else if (bds && COMPILER_VERSION >= 24 && kind == 'X') return;
  else if (bds && COMPILER_VERSION >= 23 && kind == 'S') return;
  else if (bds && kind == '0') copyText(options.dcuFolder, MAX_PATH_TEXT, option + 3);
  else if (bds && (kind == 'B' || kind == 'H' || kind == 'O')) return;
  else copyText(options.dcuFolder, MAX_PATH_TEXT, option + 2);
}

/* Other options (--no-config, -LU, -JL, -$D+, -B ...) are accepted and ignored. */
static void takeOption(const char *option) {
  if (option[0] == '@') readResponseFile(option + 1);
  else if (startsIgnoringCase(option, "--")) return;
  else if (startsIgnoringCase(option, "-LE")) copyText(options.bplFolder, MAX_PATH_TEXT, option + 3);
  else if (startsIgnoringCase(option, "-LN")) copyText(options.dcpFolder, MAX_PATH_TEXT, option + 3);
  else if (startsIgnoringCase(option, "-L")) return;
  else if (equalsIgnoringCase(option, "-GD")) options.detailedMap = 1;
  else if (startsIgnoringCase(option, "-U") || startsIgnoringCase(option, "-I"))
    appendList(options.searchPath, sizeof options.searchPath, option + 2);
  else if (startsIgnoringCase(option, "-D")) appendList(options.defines, sizeof options.defines, option + 2);
  else if (startsIgnoringCase(option, "-E")) copyText(options.exeFolder, MAX_PATH_TEXT, option + 2);
  else if (startsIgnoringCase(option, "-N")) takeUnitFolderOption(option);
  else if (option[0] == '-') return;
  else if (!options.source[0]) copyText(options.source, MAX_PATH_TEXT, option);
}

/* One option a line, CR LF or LF; the quotes around a folder list go. */
static void readResponseFile(const char *path) {
  long length;
  char *text = readWholeFile(path, &length);
  if (!text) fatal(fileNotFound(), path);
  char line[8 * MAX_PATH_TEXT];
  size_t used = 0;
  for (long i = 0; i <= length; i++) {
    const char c = i < length ? text[i] : '\n';
    if (c == '\n') {
      line[used] = 0;
      if (used) takeOption(line);
      used = 0;
    } else if (c != '"' && c != '\r' && used + 1 < sizeof line) {
      line[used++] = c;
    }
  }
  free(text);
}

/* ---- Conditional symbols and expressions ---- */

static char symbols[64][MAX_NAME];
static int symbolCount;

static int symbolIndex(const char *name) {
  for (int i = 0; i < symbolCount; i++)
    if (equalsIgnoringCase(symbols[i], name)) return i;
  return -1;
}

static void define(const char *name) {
  if (*name && symbolIndex(name) < 0 && symbolCount < 64) copyText(symbols[symbolCount++], MAX_NAME, name);
}

static void undefine(const char *name) {
  const int index = symbolIndex(name);
  if (index >= 0) copyText(symbols[index], MAX_NAME, symbols[--symbolCount]);
}

/* Each name of a list separated by ';', ',' or blanks. */
static void defineAll(const char *list) {
  char name[MAX_NAME];
  size_t used = 0;
  for (const char *c = list;; c++) {
    if (*c && !strchr(";, ", *c)) {
      if (used + 1 < sizeof name) name[used++] = *c;
      continue;
    }
    name[used] = 0;
    define(name);
    used = 0;
    if (!*c) break;
  }
}

/* The symbols the release's compiler defines, then those of -D. */
static void defineReleaseSymbols(void) {
  defineAll(VER_SYMBOLS);
  if (strcmp(TARGET, "Linux64") == 0) defineAll("LINUX;LINUX64;POSIX;POSIX64;CPUX64;CPU64BITS");
  else if (strcmp(TARGET, "Win64") == 0) defineAll("MSWINDOWS;WIN64;CPUX64;CPU64BITS");
  else defineAll("MSWINDOWS;WIN32;CPUX86;CPU386;CPU32BITS");
  if (COMPILER_VERSION >= 14) define("CONDITIONALEXPRESSIONS");
  if (COMPILER_VERSION >= 20) define("UNICODE");
  defineAll(options.defines);
}

/* An {$IF} expression: CompilerVersion and RTLVersion compared with numbers, Defined(X),
 * not, and, or, parentheses. Anything else (Declared, SizeOf, constants of the source) it
 * cannot evaluate, and an expression with such a part counts as true, so that a branch the
 * real compiler may take is never dropped. */
typedef struct {
  const char *at;
  int unknown;
} Expression;

typedef struct {
  int isNumber;
  double number;
  int truth;
} Value;

static void skipBlanks(Expression *e) {
  while (*e->at && isspace((unsigned char)*e->at)) e->at++;
}

static int word(Expression *e, char *name, size_t size) {
  skipBlanks(e);
  size_t used = 0;
  while (isalnum((unsigned char)e->at[used]) || e->at[used] == '_') used++;
  if (!used || used >= size) return 0;
  memcpy(name, e->at, used);
  name[used] = 0;
  return 1;
}

static int takeWord(Expression *e, const char *expected) {
  char name[MAX_NAME];
  if (!word(e, name, sizeof name) || !equalsIgnoringCase(name, expected)) return 0;
  e->at += strlen(name);
  return 1;
}

static int takeChar(Expression *e, char c) {
  skipBlanks(e);
  if (*e->at != c) return 0;
  e->at++;
  return 1;
}

static Value unknownValue(Expression *e) {
  e->unknown = 1;
  return (Value){0, 0, 1};
}

static Value orExpression(Expression *e);

static Value operand(Expression *e) {
  char name[MAX_NAME];
  skipBlanks(e);
  if (takeChar(e, '(')) {
    Value inner = orExpression(e);
    if (!takeChar(e, ')')) e->unknown = 1;
    return inner;
  }
  if (isdigit((unsigned char)*e->at)) {
    char *end;
    const double number = strtod(e->at, &end);
    e->at = end;
    return (Value){1, number, 0};
  }
  if (!word(e, name, sizeof name)) {
    if (*e->at) e->at++;
    return unknownValue(e);
  }
  e->at += strlen(name);
  if (equalsIgnoringCase(name, "CompilerVersion")) return (Value){1, COMPILER_VERSION, 0};
  if (equalsIgnoringCase(name, "RTLVersion")) return (Value){1, RTL_VERSION, 0};
  if (equalsIgnoringCase(name, "True")) return (Value){0, 0, 1};
  if (equalsIgnoringCase(name, "False")) return (Value){0, 0, 0};
  if (equalsIgnoringCase(name, "Defined") && takeChar(e, '(')) {
    char symbol[MAX_NAME];
    const int known = word(e, symbol, sizeof symbol);
    if (known) e->at += strlen(symbol);
    if (!known || !takeChar(e, ')')) return unknownValue(e);
    return (Value){0, 0, symbolIndex(symbol) >= 0};
  }
  if (takeChar(e, '(')) {  // Declared(X), SizeOf(X) ...: the argument is skipped
    for (int depth = 1; *e->at && depth; e->at++) depth += (*e->at == '(') - (*e->at == ')');
  }
  return unknownValue(e);
}

static int compared(double left, const char *op, double right) {
  if (strcmp(op, "=") == 0) return left == right;
  if (strcmp(op, "<>") == 0) return left != right;
  if (strcmp(op, "<=") == 0) return left <= right;
  if (strcmp(op, ">=") == 0) return left >= right;
  if (strcmp(op, "<") == 0) return left < right;
  return left > right;
}

static Value comparison(Expression *e) {
  static const char *const operators[] = {"<>", "<=", ">=", "=", "<", ">"};
  Value left = operand(e);
  skipBlanks(e);
  for (size_t i = 0; i < sizeof operators / sizeof *operators; i++) {
    if (strncmp(e->at, operators[i], strlen(operators[i])) != 0) continue;
    e->at += strlen(operators[i]);
    Value right = operand(e);
    if (!left.isNumber || !right.isNumber) return unknownValue(e);
    return (Value){0, 0, compared(left.number, operators[i], right.number)};
  }
  if (left.isNumber) return unknownValue(e);
  return left;
}

static Value notExpression(Expression *e) {
  if (!takeWord(e, "not")) return comparison(e);
  Value inner = notExpression(e);
  return (Value){0, 0, !inner.truth};
}

static Value andExpression(Expression *e) {
  Value value = notExpression(e);
  while (takeWord(e, "and")) {
    Value right = notExpression(e);
    value.truth = value.truth && right.truth;
  }
  return value;
}

static Value orExpression(Expression *e) {
  Value value = andExpression(e);
  while (takeWord(e, "or")) {
    Value right = andExpression(e);
    value.truth = value.truth || right.truth;
  }
  return value;
}

static int conditionHolds(const char *text) {
  Expression e = {text, 0};
  Value value = orExpression(&e);
  skipBlanks(&e);
  if (*e.at) e.unknown = 1;
  return e.unknown || value.truth;
}

/* ---- Scanning a module ---- */

typedef enum { KIND_NONE, KIND_PROGRAM, KIND_LIBRARY, KIND_PACKAGE, KIND_UNIT, KIND_OTHER } ModuleKind;

typedef struct {
  char file[MAX_NAME];  // the module's file, or an include file of it
  int line;
  char kind[8];
  char text[MAX_PATH_TEXT];
} Message;

typedef struct {
  char name[MAX_NAME];
  char file[MAX_PATH_TEXT];
} ContainedUnit;

typedef struct {
  char name[MAX_NAME];
  long offset;
} Routine;

typedef struct {
  int line;
  long offset;
} CodeLine;

typedef struct {
  char name[MAX_NAME];
  char fileName[MAX_PATH_TEXT];  // as the compiler shows it
  ModuleKind kind;
  char libSuffix[MAX_NAME];
  Message *messages;
  int messageCount, messageCapacity;
  ContainedUnit *units;
  int unitCount, unitCapacity;
  Routine *routines;
  int routineCount, routineCapacity;
  CodeLine *codeLines;
  int codeLineCount, codeLineCapacity;
  long entryOffset;  // the main block's; -1 without one
  int lines;
  long size;  // its code offsets' end
} Module;

/* A conditional section: whether it is read, and whether a branch of it was. */
typedef struct {
  int active;
  int taken;
} Condition;

typedef struct {
  Module *module;
  int line;
  long offset;
  int codeLine;
  int inCode, depth, routineNext, inContains, expectFile;
  char routineName[MAX_NAME];
  ContainedUnit item;
  int itemStarted;
  Condition conditions[64];
  int conditionDepth;
  int tooLong;
  const char *path;  // of the file being read: the module's, or an include file's
  int includeDepth;
} Scanner;

static int sectionActive(const Scanner *s) {
  return s->conditionDepth == 0 || s->conditions[s->conditionDepth - 1].active;
}

static void addMessage(Scanner *s, int line, const char *kind, const char *text) {
  Module *m = s->module;
  m->messages = grown(m->messages, m->messageCount, &m->messageCapacity, sizeof *m->messages);
  Message *message = &m->messages[m->messageCount++];
  copyText(message->file, sizeof message->file, baseName(s->path));
  message->line = line;
  copyText(message->kind, sizeof message->kind, kind);
  copyText(message->text, sizeof message->text, text);
}

/* The first quoted text of a directive; empty without one. */
static void quotedText(const char *text, char *target, size_t size) {
  const char *start = strchr(text, '\'');
  const char *end = start ? strchr(start + 1, '\'') : NULL;
  if (!end) {
    target[0] = 0;
    return;
  }
  snprintf(target, size, "%.*s", (int)(end - start - 1), start + 1);
}

/* The directive's name (upper case) and where its argument starts. */
static const char *directiveName(const char *text, char *name, size_t size) {
  size_t used = 0;
  while (isalpha((unsigned char)text[used]) && used + 1 < size) {
    name[used] = (char)toupper((unsigned char)text[used]);
    used++;
  }
  name[used] = 0;
  text += used;
  while (isspace((unsigned char)*text)) text++;
  return text;
}

/* A file name up to the first blank. */
static void firstPathWord(const char *text, char *target, size_t size) {
  size_t used = 0;
  while (text[used] && !isspace((unsigned char)text[used]) && used + 1 < size) {
    target[used] = text[used];
    used++;
  }
  target[used] = 0;
}

static void firstWord(const char *text, char *target, size_t size) {
  size_t used = 0;
  while (text[used] && (isalnum((unsigned char)text[used]) || text[used] == '_') && used + 1 < size) {
    target[used] = text[used];
    used++;
  }
  target[used] = 0;
}

static void openCondition(Scanner *s, int holds) {
  if (s->conditionDepth == 64) fatal("Conditionals nested too deeply");
  const int outerActive = sectionActive(s);
  s->conditions[s->conditionDepth++] = (Condition){outerActive && holds, outerActive && holds};
}

/* The branch after {$ELSEIF}/{$ELSE}: read when the section around is and no branch was. */
static void nextBranch(Scanner *s, int holds) {
  if (s->conditionDepth == 0) return;
  Condition *c = &s->conditions[s->conditionDepth - 1];
  const int outerActive = s->conditionDepth == 1 || s->conditions[s->conditionDepth - 2].active;
  c->active = outerActive && !c->taken && holds;
  c->taken = c->taken || c->active;
}

static int conditionalDirective(Scanner *s, const char *name, const char *argument) {
  char symbol[MAX_NAME];
  firstWord(argument, symbol, sizeof symbol);
  if (strcmp(name, "IFDEF") == 0) openCondition(s, symbolIndex(symbol) >= 0);
  else if (strcmp(name, "IFNDEF") == 0) openCondition(s, symbolIndex(symbol) < 0);
  else if (strcmp(name, "IF") == 0) openCondition(s, sectionActive(s) && conditionHolds(argument));
  else if (strcmp(name, "IFOPT") == 0) openCondition(s, 1);
  else if (strcmp(name, "ELSEIF") == 0) {
    const Condition *c = s->conditionDepth ? &s->conditions[s->conditionDepth - 1] : NULL;
    nextBranch(s, c && !c->taken && conditionHolds(argument));
  } else if (strcmp(name, "ELSE") == 0) nextBranch(s, 1);
  else if (strcmp(name, "ENDIF") == 0 || strcmp(name, "IFEND") == 0) {
    if (s->conditionDepth) s->conditionDepth--;
  } else return 0;
  return 1;
}

static void includeFile(Scanner *s, const char *argument, int line);

/* A directive: `text` is what follows "{$". */
static void directive(Scanner *s, const char *text, int line) {
  char name[32], argument[MAX_PATH_TEXT];
  const char *rest = directiveName(text, name, sizeof name);
  if (conditionalDirective(s, name, rest) || !sectionActive(s)) return;
  firstWord(rest, argument, sizeof argument);
  if (strcmp(name, "DEFINE") == 0) define(argument);
  else if (strcmp(name, "UNDEF") == 0) undefine(argument);
  else if (strcmp(name, "LIBSUFFIX") == 0 && strchr(rest, '\''))
    quotedText(rest, s->module->libSuffix, sizeof s->module->libSuffix);
  else if (strcmp(name, "MESSAGE") == 0) {
    const char *kind = startsIgnoringCase(rest, "ERROR") ? "Error"
                       : startsIgnoringCase(rest, "WARN") ? "Warning"
                       : startsIgnoringCase(rest, "FATAL") ? "Fatal"
                                                           : "Hint";
    quotedText(rest, argument, sizeof argument);
    addMessage(s, line, kind, argument);
  } else if ((strcmp(name, "I") == 0 || strcmp(name, "INCLUDE") == 0) && *rest && *rest != '+' && *rest != '-') {
    includeFile(s, rest, line);
  }
}

static void addRecord(void **items, int *count, int *capacity, size_t size, const void *item) {
  *items = grown(*items, *count, capacity, size);
  memcpy((char *)*items + (size_t)(*count)++ * size, item, size);
}

static void containsItem(Scanner *s) {
  Module *m = s->module;
  if (s->itemStarted) addRecord((void **)&m->units, &m->unitCount, &m->unitCapacity, sizeof *m->units, &s->item);
  memset(&s->item, 0, sizeof s->item);
  s->itemStarted = 0;
  s->expectFile = 0;
}

static ModuleKind kindOf(const char *word) {
  if (equalsIgnoringCase(word, "program")) return KIND_PROGRAM;
  if (equalsIgnoringCase(word, "library")) return KIND_LIBRARY;
  if (equalsIgnoringCase(word, "package")) return KIND_PACKAGE;
  if (equalsIgnoringCase(word, "unit")) return KIND_UNIT;
  return KIND_OTHER;
}

static int isRoutineWord(const char *word) {
  return equalsIgnoringCase(word, "procedure") || equalsIgnoringCase(word, "function") ||
         equalsIgnoringCase(word, "constructor") || equalsIgnoringCase(word, "destructor");
}

static int opensBlock(const char *word) {
  return equalsIgnoringCase(word, "begin") || equalsIgnoringCase(word, "case") || equalsIgnoringCase(word, "try") ||
         equalsIgnoringCase(word, "asm");
}

/* A token of the package clause: names, "in 'FILE'", commas, the closing semicolon. */
static void containsToken(Scanner *s, const char *word) {
  if (strcmp(word, ";") == 0) {
    containsItem(s);
    s->inContains = 0;
  } else if (strcmp(word, ",") == 0) containsItem(s);
  else if (equalsIgnoringCase(word, "in")) s->expectFile = 1;
  else if (s->expectFile && word[0] == '\'') snprintf(s->item.file, sizeof s->item.file, "%.*s", (int)strlen(word) - 2, word + 1);
  else if (!s->itemStarted) {
    copyText(s->item.name, sizeof s->item.name, word);
    s->itemStarted = 1;
  }
}

/* A token of the code: routines, the main block, the lines that hold code. */
static void codeToken(Scanner *s, const char *word) {
  Module *m = s->module;
  if (s->routineNext && (isalpha((unsigned char)word[0]) || word[0] == '_')) {
    copyText(s->routineName, sizeof s->routineName, word);
    s->routineNext = 0;
  }
  if (s->depth == 0 && isRoutineWord(word)) s->routineNext = 1;
  if (opensBlock(word)) {
    if (s->depth == 0 && s->routineName[0]) {
      Routine routine;
      copyText(routine.name, sizeof routine.name, s->routineName);
      routine.offset = s->offset;
      addRecord((void **)&m->routines, &m->routineCount, &m->routineCapacity, sizeof *m->routines, &routine);
      s->routineName[0] = 0;
    } else if (s->depth == 0 && m->kind != KIND_UNIT) {
      m->entryOffset = s->offset;
    }
    s->depth++;
    s->codeLine = 1;
  } else if (equalsIgnoringCase(word, "end") && s->depth > 0) {
    s->depth--;
    s->codeLine = 1;
  } else if (s->depth > 0) {
    s->codeLine = 1;
  }
}

static void token(Scanner *s, const char *word) {
  Module *m = s->module;
  if (!sectionActive(s)) return;
  if (m->kind == KIND_NONE) {
    m->kind = kindOf(word);
    s->inCode = m->kind == KIND_PROGRAM || m->kind == KIND_LIBRARY;
  } else if (s->inContains) containsToken(s, word);
  else if (m->kind == KIND_PACKAGE && equalsIgnoringCase(word, "contains")) s->inContains = 1;
  else if (m->kind == KIND_UNIT && equalsIgnoringCase(word, "implementation")) s->inCode = 1;
  else if (s->inCode) codeToken(s, word);
}

/* The lines of code of an include file are not the module's. */
static void endLine(Scanner *s) {
  if (s->codeLine && !s->includeDepth) {
    CodeLine line = {s->line, s->offset};
    Module *m = s->module;
    addRecord((void **)&m->codeLines, &m->codeLineCount, &m->codeLineCapacity, sizeof *m->codeLines, &line);
    s->offset += 8;
  }
  s->codeLine = 0;
}

/* The compiler takes lines of up to 1023 characters. */
static int lineTooLong(const char *text, long at, long length) {
  long end = at;
  while (end < length && text[end] != '\n') end++;
  long characters = end - at;
  if (characters > 0 && text[end - 1] == '\r') characters--;
  return characters > 1023;
}

/* A line ends: what it held is recorded; the scan stops at a line that is too long. */
static int newLine(Scanner *s, const char *text, long next, long length);

/* Where the comment or directive that starts at `at` ends (after its closing mark). */
static long commentEnd(Scanner *s, const char *text, long at, long length, const char *close) {
  const size_t closeLength = strlen(close);
  while (at < length && strncmp(text + at, close, closeLength) != 0) {
    if (text[at] == '\n' && !newLine(s, text, at + 1, length)) return length;
    at++;
  }
  return at < length ? at + (long)closeLength : length;
}

static long scanDirective(Scanner *s, const char *text, long at, long length) {
  const int line = s->line;
  const long end = commentEnd(s, text, at, length, "}");
  const long textEnd = end < length || text[length - 1] == '}' ? end - 1 : end;
  char directiveText[4 * MAX_PATH_TEXT];
  long used = 0;
  for (long i = at + 2; i < textEnd && used + 1 < (long)sizeof directiveText; i++)
    directiveText[used++] = text[i] == '\r' || text[i] == '\n' || text[i] == '\t' ? ' ' : text[i];
  directiveText[used] = 0;
  directive(s, directiveText, line);
  return end;
}

static long scanWord(Scanner *s, const char *text, long at) {
  char word[MAX_PATH_TEXT];
  long end = at;
  for (;;) {
    while (isalnum((unsigned char)text[end]) || text[end] == '_') end++;
    if (text[end] == '.' && (isalpha((unsigned char)text[end + 1]) || text[end + 1] == '_')) end++;
    else break;
  }
  snprintf(word, sizeof word, "%.*s", (int)(end - at), text + at);
  token(s, word);
  return end;
}

static long scanString(Scanner *s, const char *text, long at, long length) {
  char word[MAX_PATH_TEXT];
  long end = at + 1;
  while (end < length && text[end] != '\'' && text[end] != '\n') end++;
  if (end < length && text[end] == '\'') end++;
  snprintf(word, sizeof word, "%.*s", (int)(end - at), text + at);
  token(s, word);
  return end;
}

static int newLine(Scanner *s, const char *text, long next, long length) {
  endLine(s);
  s->line++;
  if (next < length && lineTooLong(text, next, length)) s->tooLong = 1;
  return !s->tooLong;
}

/* Reads a file's text into the scanner's state; false at a line too long. */
static int scanChars(Scanner *s, const char *text, long length) {
  long at = 0;
  s->line = 1;
  s->tooLong = length && lineTooLong(text, 0, length);
  while (at < length && !s->tooLong) {
    const char c = text[at];
    if (c == '\n') {
      newLine(s, text, at + 1, length);
      at++;
    } else if (c == '{' && text[at + 1] == '$') at = scanDirective(s, text, at, length);
    else if (c == '{') at = commentEnd(s, text, at, length, "}");
    else if (c == '(' && text[at + 1] == '*') at = commentEnd(s, text, at + 2, length, "*)");
    else if (c == '/' && text[at + 1] == '/') {
      while (at < length && text[at] != '\n') at++;
    } else if (c == '\'') at = scanString(s, text, at, length);
    else if (isalpha((unsigned char)c) || c == '_') at = scanWord(s, text, at);
    else if (isspace((unsigned char)c)) at++;
    else {
      const char single[2] = {c, 0};
      token(s, single);
      at++;
    }
  }
  if (s->tooLong) {
    addMessage(s, s->line, "Fatal", "Line too long (more than 1023 characters)");
    return 0;
  }
  if (length && text[length - 1] != '\n') endLine(s);
  return 1;
}

static void scanText(Scanner *s, const char *text, long length) {
  if (!scanChars(s, text, length)) s->module->lines = s->line;
  else s->module->lines = length == 0 ? 0 : s->line - (text[length - 1] == '\n');
}

/* An include file: beside the file that names it, else beside the source or on the search
 * path. */
static int findInclude(const Scanner *s, const char *name, char *path, size_t size) {
  if (isAbsolute(name)) {
    copyText(path, size, name);
    return isFile(path);
  }
  const char *own = baseName(s->path);
  if (own == s->path) copyText(path, size, name);
  else snprintf(path, size, "%.*s%s", (int)(own - s->path), s->path, name);
  return isFile(path) || findOnSearchPath(name, path, size);
}

/* Its directives and tokens count where it is included; a missing one stops the build. */
static void includeFile(Scanner *s, const char *argument, int line) {
  char name[MAX_PATH_TEXT], path[MAX_PATH_TEXT], message[MAX_PATH_TEXT + 32];
  if (*argument == '\'') quotedText(argument, name, sizeof name);
  else firstPathWord(argument, name, sizeof name);
  long length;
  char *text = s->includeDepth < 16 && findInclude(s, name, path, sizeof path) ? readWholeFile(path, &length) : NULL;
  if (!text) {
    snprintf(message, sizeof message, "File not found: '%s'", name);
    addMessage(s, line, "Fatal", message);
    return;
  }
  const char *outerPath = s->path;
  const int outerLine = s->line, outerCodeLine = s->codeLine;
  s->path = path;
  s->includeDepth++;
  scanChars(s, text, length);
  s->includeDepth--;
  s->path = outerPath;
  s->line = outerLine;
  s->codeLine = outerCodeLine;
  free(text);
}

static void scanModule(Module *m, const char *name, const char *path) {
  long length;
  char *text = readWholeFile(path, &length);
  if (!text) fatal(fileNotFound(), path);
  memset(m, 0, sizeof *m);
  copyText(m->name, sizeof m->name, name);
  copyText(m->fileName, sizeof m->fileName, baseName(path));
  m->entryOffset = -1;
  symbolCount = 0;
  defineReleaseSymbols();
  Scanner s;
  memset(&s, 0, sizeof s);
  s.module = m;
  s.path = path;
  scanText(&s, text, length);
  if (s.inContains) containsItem(&s);
  m->size = s.offset + 8;
  free(text);
}

/* ---- Building ---- */

static Module *modules;  // the contained units in their order, then the source
static int moduleCount;

/* A contained unit is its file from the package clause (relative to the package's
 * folder), else NAME.pas beside the package or on the search path. */
static void findUnit(const ContainedUnit *unit, char *path, size_t size) {
  if (unit->file[0]) {
    if (isAbsolute(unit->file)) copyText(path, size, unit->file);
    else joinPath(path, size, sourceFolder, unit->file);
    if (isFile(path)) return;
    fatal(fileNotFound(), unit->file);
  }
  char fileName[MAX_NAME + 8];
  snprintf(fileName, sizeof fileName, "%s.pas", unit->name);
  if (!findOnSearchPath(fileName, path, size)) fatal(fileNotFound(), fileName);
}

/* The source as given, with .dpr added (or .dpk when only that is there) to a bare name. */
static void resolveSource(char *source) {
  if (strchr(baseName(source), '.')) return;
  char program[MAX_PATH_TEXT], package[MAX_PATH_TEXT];
  snprintf(program, sizeof program, "%s.dpr", source);
  snprintf(package, sizeof package, "%s.dpk", source);
  copyText(source, MAX_PATH_TEXT, isFile(program) || !isFile(package) ? program : package);
}

static void readModules(void) {
  const char *source = options.source;
  if (!isFile(source)) fatal(fileNotFound(), source);
  const char *name = baseName(source);
  if (name == source) copyText(sourceFolder, sizeof sourceFolder, ".");
  else snprintf(sourceFolder, sizeof sourceFolder, "%.*s", (int)(name - source - 1), source);
  char moduleName[MAX_NAME];
  snprintf(moduleName, sizeof moduleName, "%.*s", (int)(strrchr(name, '.') - name), name);

  Module main;
  scanModule(&main, moduleName, source);
  const int unitCount = main.kind == KIND_PACKAGE ? main.unitCount : 0;
  modules = calloc((size_t)unitCount + 1, sizeof *modules);
  if (!modules) fatal("Out of memory");
  for (int i = 0; i < unitCount; i++) {
    char path[MAX_PATH_TEXT];
    findUnit(&main.units[i], path, sizeof path);
    scanModule(&modules[i], main.units[i].name, path);
  }
  modules[unitCount] = main;
  moduleCount = unitCount + 1;
}

/* What the compiler prints for each file, with its messages; status 1 at the first error. */
static void reportModules(void) {
  int failed = 0;
  for (int i = 0; i < moduleCount; i++) {
    const Module *m = &modules[i];
    for (int j = 0; j < m->messageCount; j++) {
      const Message *message = &m->messages[j];
      printf("%s(%d) %s: %s\n", message->file, message->line, message->kind, message->text);
      failed = failed || strcmp(message->kind, "Error") == 0 || strcmp(message->kind, "Fatal") == 0;
    }
    if (failed) exit(1);
    printf("%s(%d)\n", m->fileName, m->lines);
  }
}

/* ---- Output files ---- */

typedef struct {
  char shown[MAX_PATH_TEXT];  // as the compiler names it in its message
  char staged[MAX_PATH_TEXT + 32];
  int isMap;
} Output;

static Output outputs[512];
static int outputCount;

static Output *addOutput(const char *folderOption, const char *name) {
  if (outputCount == 512) fatal("Too many output files");
  char folder[MAX_PATH_TEXT];
  copyText(folder, sizeof folder, folderOption[0] ? folderOption : sourceFolder);
  withoutSeparator(folder);
  Output *output = &outputs[outputCount++];
  joinPath(output->shown, sizeof output->shown, folder, name);
  return output;
}

static const Module *mainModule(void) { return &modules[moduleCount - 1]; }

/* The binary first, its map beside it with -GD, then the compiled package and the units. */
static void planOutputs(void) {
  const Module *m = mainModule();
  char name[2 * MAX_NAME];
  const Output *binary = NULL;
  if (m->kind == KIND_PACKAGE) {
    snprintf(name, sizeof name, "%s%s.bpl", m->name, m->libSuffix);
    binary = addOutput(options.bplFolder, name);
  } else if (m->kind != KIND_UNIT) {
    snprintf(name, sizeof name, "%s.%s", m->name, m->kind == KIND_LIBRARY ? "dll" : "exe");
    binary = addOutput(options.exeFolder, name);
  }
  if (m->kind == KIND_PACKAGE) {
    snprintf(name, sizeof name, "%s.dcp", m->name);
    addOutput(options.dcpFolder, name);
    for (int i = 0; options.dcuFolder[0] && i < moduleCount - 1; i++) {
      snprintf(name, sizeof name, "%s.dcu", modules[i].name);
      addOutput(options.dcuFolder, name);
    }
  } else if (m->kind == KIND_UNIT) {
    snprintf(name, sizeof name, "%s.dcu", m->name);
    addOutput(options.dcuFolder, name);
  }
  if (binary && options.detailedMap) {
    Output *map = &outputs[outputCount++];
    copyText(map->shown, sizeof map->shown, binary->shown);
    copyText(strrchr(map->shown, '.'), 5, ".map");
    map->isMap = 1;
  }
}

static void writeStandIn(FILE *file, const Output *output) {
  fprintf(file, "MZ (stand-in for %s, built from %s by the sample machine's %s)\r\n", baseName(output->shown),
          mainModule()->fileName, TOOL_NAME);
}

/* ---- The detailed map ---- */

typedef struct {
  char address[16];
  const char *name;
  char line[MAX_NAME + 32];
} Public;

/* Names compare with lower case folded to upper, as the compiler sorts them. */
static int compareFoldedUp(const char *a, const char *b) {
  for (;; a++, b++) {
    const int left = toupper((unsigned char)*a), right = toupper((unsigned char)*b);
    if (left != right || !left) return left - right;
  }
}

static int publicsByName(const void *a, const void *b) {
  const Public *left = a, *right = b;
  const int byName = compareFoldedUp(left->name, right->name);
  return byName ? byName : strcmp(left->line, right->line);
}

static int publicsByValue(const void *a, const void *b) {
  const Public *left = a, *right = b;
  const int byAddress = strcmp(left->address, right->address);
  return byAddress ? byAddress : strcmp(left->line, right->line);
}

static void addPublic(Public **publics, int *count, int *capacity, long address, const char *name) {
  *publics = grown(*publics, *count, capacity, sizeof **publics);
  Public *p = &(*publics)[(*count)++];
  snprintf(p->address, sizeof p->address, "0001:%08lX", address);
  p->name = name;
  snprintf(p->line, sizeof p->line, " %s       %s", p->address, name);
}

static void printPublics(FILE *map, const char *title, Public *publics, int count, int (*order)(const void *, const void *)) {
  fprintf(map, "\r\n\r\n%s\r\n\r\n", title);
  qsort(publics, (size_t)count, sizeof *publics, order);
  for (int i = 0; i < count; i++) fprintf(map, "%s\r\n", publics[i].line);
}

static void printLineNumbers(FILE *map, const Module *m, long base) {
  if (!m->codeLineCount) return;
  fprintf(map, "\r\nLine numbers for %s(%s) segment .text\r\n\r\n", m->name, m->fileName);
  for (int e = 0; e < m->codeLineCount; e++)
    fprintf(map, "%6d 0001:%08lX%s", m->codeLines[e].line, base + m->codeLines[e].offset,
            (e + 1) % 4 == 0 || e + 1 == m->codeLineCount ? "\r\n" : "");
}

/* Segments, each module's part of them, the publics by name and by value, each module's
 * line numbers, the entry point: the compiler's layout, CR LF lines. */
static void writeMap(FILE *map) {
  long *codeBase = calloc((size_t)moduleCount, sizeof *codeBase), *dataBase = calloc((size_t)moduleCount, sizeof *dataBase);
  long codeSize = 0, dataSize = 0, entry = -1;
  Public *publics = NULL;
  int publicCount = 0, publicCapacity = 0;
  for (int i = 0; i < moduleCount; i++) {
    const Module *m = &modules[i];
    codeBase[i] = codeSize;
    dataBase[i] = dataSize;
    for (int r = 0; r < m->routineCount; r++)
      addPublic(&publics, &publicCount, &publicCapacity, codeSize + m->routines[r].offset, m->routines[r].name);
    if (m->entryOffset >= 0) entry = codeSize + m->entryOffset;
    addPublic(&publics, &publicCount, &publicCapacity, codeSize + m->size - 8, m->name);
    codeSize += (m->size + 3) / 4 * 4;
    dataSize += 4 * (m->routineCount + 1);
  }
  fprintf(map, "\r\n Start         Length     Name                   Class\r\n");
  fprintf(map, " 0001:00000000 %08lXH .text                   CODE\r\n", codeSize);
  fprintf(map, " 0002:00000000 %08lXH .data                   DATA\r\n", dataSize);
  fprintf(map, " 0002:%08lX %08XH .bss                    BSS\r\n", dataSize, 4 * moduleCount);
  fprintf(map, "\r\n\r\nDetailed map of segments\r\n\r\n");
  for (int i = 0; i < moduleCount; i++)
    fprintf(map, " 0001:%08lX %08lX C=CODE     S=.text    G=(none)   M=%-8s ACBP=A9\r\n", codeBase[i], modules[i].size,
            modules[i].name);
  for (int i = 0; i < moduleCount; i++)
    fprintf(map, " 0002:%08lX %08X C=DATA     S=.data    G=DGROUP   M=%-8s ACBP=A9\r\n", dataBase[i],
            4 * (modules[i].routineCount + 1), modules[i].name);
  for (int i = 0; i < moduleCount; i++)
    fprintf(map, " 0002:%08lX 00000004 C=BSS      S=.bss     G=DGROUP   M=%-8s ACBP=A9\r\n", dataSize + 4L * i,
            modules[i].name);
  printPublics(map, "  Address         Publics by Name", publics, publicCount, publicsByName);
  printPublics(map, "  Address         Publics by Value", publics, publicCount, publicsByValue);
  fprintf(map, "\r\n");
  for (int i = 0; i < moduleCount; i++) printLineNumbers(map, &modules[i], codeBase[i]);
  fprintf(map, "\r\n\r\nProgram entry point at 0001:%08lX\r\n", entry >= 0 ? entry : codeBase[moduleCount - 1]);
  free(publics);
  free(codeBase);
  free(dataBase);
}

/* ---- Writing ---- */

static void unstage(void) {
  for (int i = 0; i < outputCount; i++)
    if (outputs[i].staged[0]) DeleteFileA(outputs[i].staged);
}

/* Each file is written beside its place first and moved there once all are: a failed build
 * (a missing output folder, for one) leaves the files of the last one as they were. A folder
 * in a file's place is not replaced. */
static void writeOutputs(void) {
  for (int i = 0; i < outputCount; i++) {
    Output *output = &outputs[i];
    snprintf(output->staged, sizeof output->staged, "%s.qeldev-%lu", output->shown, GetCurrentProcessId());
    FILE *file = isFolder(output->shown) ? NULL : fopen(output->staged, "wb");
    if (!file) {
      output->staged[0] = 0;
      unstage();
      fatal("Could not create output file '%s'", output->shown);
    }
    if (output->isMap) writeMap(file);
    else writeStandIn(file, output);
    fclose(file);
  }
  for (int i = 0; i < outputCount; i++) MoveFileExA(outputs[i].staged, outputs[i].shown, MOVEFILE_REPLACE_EXISTING);
}

static void printSummary(void) {
  long lines = 0, code = 0;
  for (int i = 0; i < moduleCount; i++) {
    lines += modules[i].lines;
    code += modules[i].size;
  }
  printf("%ld lines, 0.01 seconds, %ld bytes code, %ld bytes data.\n", lines, code * 16, code * 2);
}

/* A benchmark can have each compile take a fixed time, as a real one takes its time. */
static void takeConfiguredTime(void) {
  const char *seconds = getenv("QELDEMO_COMPILE_SECONDS");
  if (seconds && *seconds) Sleep((DWORD)(strtod(seconds, NULL) * 1000));
}

int main(int argc, char **argv) {
  setvbuf(stdout, NULL, _IONBF, 0);
  printf("%s\n%s\n", BANNER, COPYRIGHT);
  for (int i = 1; i < argc; i++) takeOption(argv[i]);
  takeConfiguredTime();
  if (!options.source[0]) {
    printf("Syntax: %s [options] filename [options]\n", TOOL_NAME);
    return 1;
  }
  resolveSource(options.source);
  readModules();
  reportModules();
  planOutputs();
  writeOutputs();
  printSummary();
  return 0;
}

#endif
