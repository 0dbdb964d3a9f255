/*
 * Registers a VFS as SQLite's default and forwards its calls to the VFS that was the default
 * before. Open pairs the shim's file with the real one behind it, and later calls on that file
 * reach the real one through kMethods. Write, Truncate and Sync first put the call to the hook
 * through Ask, and a code other than SQLITE_OK ends it there. The functions share real_vfs,
 * shim_vfs and hook, which the constructor fills before it registers the shim.
 */
#include "support/shim_vfs.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <utility>

namespace halhq::testing {
namespace {

// Set while a shim lives; its connections read them without a lock, as the
// shim is made before and destroyed after every connection through it.
sqlite3_vfs* real_vfs = nullptr;
// SQLite keeps a pointer to this struct while it is registered, so it has static storage.
sqlite3_vfs shim_vfs;
// Being set also marks that a shim is in place; the constructor tests it.
std::unique_ptr<ShimVfs::Hook> hook;

// A file of the shim: SQLite's real file follows it in the same allocation.
struct ShimFile {
  // Must stay the first member: SQLite hands back a sqlite3_file*, which is cast to ShimFile*.
  sqlite3_file base;
  sqlite3_file* real;
  const char* name;  // SQLite keeps it valid until the file is closed; null for a temporary file
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<ShimFile*>(f)->real; }

int Ask(sqlite3_file* f, ShimVfs::Op op) {
  const char* name = reinterpret_cast<ShimFile*>(f)->name;
  return (*hook)(op, name ? name : "");
}

int Close(sqlite3_file* f) {
  sqlite3_file* real = Real(f);
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  return Real(f)->pMethods->xRead(Real(f), buf, amount, offset);
}
int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  if (const int rc = Ask(f, ShimVfs::Op::kWrite); rc != SQLITE_OK) return rc;
  return Real(f)->pMethods->xWrite(Real(f), buf, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  if (const int rc = Ask(f, ShimVfs::Op::kTruncate); rc != SQLITE_OK) return rc;
  return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
  if (const int rc = Ask(f, ShimVfs::Op::kSync); rc != SQLITE_OK) return rc;
  return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) {
  return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
  return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) {
  return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
  return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int delete_flag) {
  return Real(f)->pMethods->xShmUnmap(Real(f), delete_flag);
}
// Version 2: the shared memory of the write-ahead log, without memory-mapped
// reads (xFetch), which SQLite then does not use. Every write goes through
// xWrite, where the hook sees it.
const sqlite3_io_methods kMethods = {
    2,           Close,       Read,      Write,       Truncate,
    Sync,        FileSize,    Lock,      Unlock,      CheckReservedLock,
    FileControl, SectorSize,  DeviceCharacteristics,  ShmMap,
    ShmLock,     ShmBarrier,  ShmUnmap,  nullptr,     nullptr};

// Places the real file directly behind the ShimFile, in the space that szOsFile reserved.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out_flags) {
  auto* file = reinterpret_cast<ShimFile*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->name = name;
  file->base.pMethods = nullptr;
  // The real VFS gets its own pointer, not the shim's, as it may read its private data through it.
  const int rc = real_vfs->xOpen(real_vfs, name, file->real, flags, out_flags);
  // Follows the real file's methods and not rc: SQLite calls xClose even after a failed open when
  // pMethods is set, so the real file still gets its close.
  if (file->real->pMethods) file->base.pMethods = &kMethods;
  return rc;
}

// Deletions go straight to the real VFS; the hook is not asked.
int Delete(sqlite3_vfs*, const char* name, int sync_dir) {
  return real_vfs->xDelete(real_vfs, name, sync_dir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
  return real_vfs->xAccess(real_vfs, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return real_vfs->xFullPathname(real_vfs, name, size, out);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
  return real_vfs->xRandomness(real_vfs, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) { return real_vfs->xSleep(real_vfs, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return real_vfs->xCurrentTime(real_vfs, out); }
int LastError(sqlite3_vfs*, int size, char* out) {
  return real_vfs->xGetLastError(real_vfs, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
  return real_vfs->xCurrentTimeInt64(real_vfs, out);
}

}  // namespace

ShimVfs::ShimVfs(const char* name, Hook shim_hook) {
  if (hook) throw std::logic_error("Another SQLite file shim is in place");
  sqlite3_initialize();
  // Looked up before the shim is registered; afterwards the default would be the shim itself and
  // its calls would recurse.
  real_vfs = sqlite3_vfs_find(nullptr);
  if (!real_vfs) throw std::runtime_error("SQLite has no default VFS");
  shim_vfs = sqlite3_vfs{};
  shim_vfs.iVersion = 2;
  // SQLite allocates this many bytes per file. On a 64-bit build the three pointers of ShimFile
  // take 24, so a real file of 120 bytes makes it 144.
  shim_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + real_vfs->szOsFile;
  shim_vfs.mxPathname = real_vfs->mxPathname;
  shim_vfs.zName = name;
  shim_vfs.xOpen = Open;
  shim_vfs.xDelete = Delete;
  shim_vfs.xAccess = Access;
  shim_vfs.xFullPathname = FullPathname;
  shim_vfs.xRandomness = Randomness;
  shim_vfs.xSleep = Sleep;
  shim_vfs.xCurrentTime = CurrentTime;
  shim_vfs.xGetLastError = LastError;
  shim_vfs.xCurrentTimeInt64 = CurrentTimeInt64;
  hook = std::make_unique<Hook>(std::move(shim_hook));
  // Comes last, since a connection may use the shim from here on and needs the hook and the real
  // VFS.
  sqlite3_vfs_register(&shim_vfs, 1);
}

// Registering the real VFS again with 1 makes it the default explicitly. Resetting the hook lets
// another shim be made.
ShimVfs::~ShimVfs() {
  sqlite3_vfs_unregister(&shim_vfs);
  sqlite3_vfs_register(real_vfs, 1);
  hook.reset();
}

}  // namespace halhq::testing
