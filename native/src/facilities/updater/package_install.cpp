/*
 * Installs a package by its first four bytes: an ELF executable is copied over the program, a ZIP
 * archive is unpacked into the program's folder. The archive is handled in three passes: judge
 * every entry, write every file into a staged writer, then commit the writers with the program
 * last. Paths are judged twice, once by name and once by where existing links really lead, and the
 * second judgement is repeated when folders are made. The package is taken as already verified;
 * only its form is examined here.
 */
#include "updater/package_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "support/atomic_file.h"
#include "support/unique_fd.h"

namespace keph::updater {
namespace fs = std::filesystem;
namespace {

constexpr std::size_t kCopyBuffer = 1 << 20;

enum class PackageKind { Executable, Zip, Unknown };

// A file that cannot be opened or has fewer than four bytes counts as Unknown, so install_package
// answers with its format error.
PackageKind sniff(const fs::path& package) {
  UniqueFd fd(::open(package.c_str(), O_RDONLY | O_CLOEXEC));
  unsigned char magic[4] = {};
  if (!fd.valid() || ::read(fd.get(), magic, 4) != 4) return PackageKind::Unknown;
  // The literal is split because E is a hex digit and would otherwise be read as part of the \x7f
  // escape.
  if (std::memcmp(magic, "\x7f" "ELF", 4) == 0) return PackageKind::Executable;
  if (std::memcmp(magic, "PK\x03\x04", 4) == 0) return PackageKind::Zip;
  return PackageKind::Unknown;
}

Result<void> install_executable(const fs::path& package, const fs::path& program) {
  UniqueFd in(::open(package.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.valid()) return make_error("cannot read the package: " + errno_text(errno));
  // The mode is fixed at 0755 so the program can be run whatever mode the package file has. Until
  // commit, the old program stays in place.
  auto writer = AtomicFileWriter::create(program, 0755);
  if (!writer) return writer.error();
  std::vector<char> buffer(kCopyBuffer);
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return make_error("cannot read the package: " + errno_text(errno));
    }
    if (n == 0) break;
    if (auto r = writer.value().write(buffer.data(), static_cast<std::size_t>(n)); !r) return r;
  }
  return writer.value().commit();
}

struct ZipCloser {
  // zip_discard frees the archive without writing anything back, which suits one that is only
  // read.
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  // install_zip holds this handle inside its loop and the archive outside it, so each entry is
  // closed before the archive.
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// The entry's place under `folder`, or an error when its name could lead anywhere else.
Result<fs::path> entry_destination(const fs::path& folder, const std::string& name) {
  // A backslash is an ordinary character in a Linux file name but a separator on Windows, so such
  // names are refused instead of interpreted.
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
      name.find('\0') != std::string::npos) {
    return make_error("the archive entry \"" + name + "\" would leave the installation folder");
  }
  // Normalising folds inner steps, so ".." survives only when the name climbs out: "a/../b"
  // becomes "b", while "a/../../evil" becomes "../evil" and is refused below.
  const fs::path relative = fs::path(name).lexically_normal();
  for (const auto& part : relative) {
    if (part == "..") return make_error("the archive entry \"" + name + "\" would leave the installation folder");
  }
  return folder / relative;
}

bool is_symlink_entry(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
  // Archives made on Unix keep the file mode in the upper 16 bits: 0xA1FF0000 shifted down is
  // 0120777, a symbolic link. For other systems those bits have no such meaning.
  return opsys == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16);
}

mode_t entry_mode(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX) {
    // A stored 04755 becomes 0755. A mode of 0 falls through to 0644, since the file would
    // otherwise be unreadable to its owner.
    const mode_t mode = (attributes >> 16) & 0777;  // never setuid, setgid or sticky
    if (mode != 0) return mode;
  }
  return 0644;
}

// Where `path` really lies once the links already on its way are followed; an error when that is
// outside the installation folder (a link inside the folder may lead anywhere).
Result<fs::path> real_place_inside(const fs::path& real_folder, const fs::path& path) {
  std::error_code ec;
  // weakly_canonical follows links in the part of the path that exists and appends the rest, so it
  // also works for places not yet created.
  const fs::path real = fs::weakly_canonical(path, ec);
  if (ec) return make_error("cannot resolve " + path.string() + ": " + ec.message());
  // The comparison is purely textual, so real_folder must already be canonical. With the folder
  // /opt/app, a real place of /srv/x gives "../../srv/x" and is refused; the folder itself gives
  // "." and passes.
  const auto rel = real.lexically_relative(real_folder);
  if (rel.empty() || *rel.begin() == "..") {
    return make_error("the archive entry " + path.string() + " would leave the installation folder");
  }
  return real;
}

// Folders are made where they really lie, after that place was judged, never through a link.
Result<void> create_folder_inside(const fs::path& real_folder, const fs::path& folder) {
  auto real = real_place_inside(real_folder, folder);
  if (!real) return real.error();
  std::error_code ec;
  // A folder that already exists is not an error, so archives may list a folder after files inside
  // it.
  fs::create_directories(real.value(), ec);
  if (ec) return make_error("cannot create " + folder.string() + ": " + ec.message());
  // Judged again now that it exists, in case a link appeared on the way meanwhile.
  if (auto again = real_place_inside(real_folder, folder); !again) return again.error();
  return {};
}

// The real folder that will hold `destination` must still be inside the installation folder.
Result<void> create_parent_inside(const fs::path& real_folder, const fs::path& destination) {
  if (auto made = create_folder_inside(real_folder, destination.parent_path()); !made) return made;
  std::error_code lec;
  // is_symlink looks at the link itself, not its target. A destination that does not exist yet
  // passes.
  if (fs::is_symlink(destination, lec)) {
    return make_error("the archive would replace the symbolic link " + destination.string());
  }
  return {};
}

Result<void> install_zip(const fs::path& package, const fs::path& program) {
  int zerr = 0;
  // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse to open an
  // inconsistent one.
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(package.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &zerr));
  if (!archive) return make_error("the package is not a readable ZIP archive");
  std::error_code ec;
  // This canonical path is the base that real_place_inside compares against, so it has to be
  // resolved before any entry is judged.
  const fs::path folder = fs::canonical(program.parent_path(), ec);
  if (ec) return make_error("cannot resolve the installation folder: " + ec.message());
  // Only the folder is resolved. If the program is itself a symbolic link, its name is kept and
  // create_parent_inside refuses it later.
  const fs::path program_path = folder / program.filename();

  // Check every name before anything is written.
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  struct Entry {
    zip_uint64_t index;
    fs::path destination;
    bool directory;
  };
  std::vector<Entry> entries;
  bool has_program = false;
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    // The raw flag returns the name as stored, without converting its encoding, so the bytes that
    // are judged are the bytes used for the path.
    const char* raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_RAW);
    if (!raw) return make_error("the archive has an unreadable entry name");
    const std::string name = raw;
    auto destination = entry_destination(folder, name);
    if (!destination) return destination.error();
    if (is_symlink_entry(archive.get(), index)) {
      return make_error("the archive entry \"" + name + "\" is a symbolic link");
    }
    // ZIP marks a folder by a trailing slash. back() is valid because entry_destination has
    // already refused empty names.
    const bool directory = name.back() == '/';
    // Files and folders alike: judged where they would really land before anything is written.
    if (auto place = real_place_inside(folder, directory ? destination.value() : destination.value().parent_path());
        !place) {
      return place.error();
    }
    // The destination is normalised, so "./" before the program's name still counts as the
    // program.
    if (!directory && destination.value() == program_path) has_program = true;
    entries.push_back({index, destination.value(), directory});
  }
  if (!has_program) return make_error("the archive does not contain " + program.filename().string());

  // Finished writers wait here, so a damaged later entry is found before any target is replaced.
  std::vector<AtomicFileWriter> staged;
  std::vector<char> buffer(kCopyBuffer);
  for (const auto& entry : entries) {
    if (entry.directory) {
      if (auto made = create_folder_inside(folder, entry.destination); !made) return made.error();
      continue;
    }
    // Parents are made even when the archive has no entry for them, and links are judged again
    // because the tree may have changed since the first pass.
    if (auto r = create_parent_inside(folder, entry.destination); !r) return r.error();
    auto writer = AtomicFileWriter::create(entry.destination, entry_mode(archive.get(), entry.index));
    if (!writer) return writer.error();
    std::unique_ptr<zip_file_t, ZipFileCloser> file(zip_fopen_index(archive.get(), entry.index, 0));
    if (!file) return make_error("cannot read the archive entry " + entry.destination.filename().string());
    for (;;) {
      const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
      // Damage, including a checksum mismatch found at the end of the data, shows as a negative
      // count, so the entry must be read until 0.
      if (n < 0) return make_error("the archive entry " + entry.destination.filename().string() + " is damaged");
      if (n == 0) break;
      if (auto r = writer.value().write(buffer.data(), static_cast<std::size_t>(n)); !r) return r.error();
    }
    if (auto r = writer.value().finish(); !r) return r.error();
    staged.push_back(std::move(writer).value());
  }
  // The program goes last, so that a failure before it leaves the old program in place.
  std::stable_partition(staged.begin(), staged.end(),
                        [&](const AtomicFileWriter& w) { return w.target() != program_path; });
  // The first failed commit ends the loop, so the program is replaced only after every other file
  // has been renamed.
  for (auto& writer : staged) {
    if (auto r = writer.commit(); !r) return r;
  }
  return {};
}

}  // namespace

Result<void> install_package(const fs::path& package, const fs::path& installed_program) {
  switch (sniff(package)) {
    case PackageKind::Executable:
      return install_executable(package, installed_program);
    case PackageKind::Zip:
      return install_zip(package, installed_program);
    case PackageKind::Unknown:
      break;
  }
  return make_error("unsupported package format (neither an executable nor a ZIP archive)");
}

}  // namespace keph::updater
