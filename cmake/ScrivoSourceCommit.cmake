# Run as a script at every build: writes OUT (a header defining
# SCRIVO_SOURCE_COMMIT) from the checkout's commit, touching OUT only when the
# commit changed, so nothing rebuilds for an unchanged one. A source tree with
# a .git (a clone's folder or a worktree's file) must name its commit: git
# missing or refusing is a build error. Only a tree without one, an unpacked
# source archive, says "unknown".
if(EXISTS "${SOURCE}/.git")
  find_program(git_program git)
  if(NOT git_program)
    message(FATAL_ERROR "${SOURCE} is a git checkout but git is missing: install the Debian package git "
                        "(tools/packages.txt; tools/setup installs it)")
  endif()
  # The tree is built, so it is trusted: a checkout owned by another user
  # (CI running as root) still names its commit.
  execute_process(COMMAND "${git_program}" -c "safe.directory=${SOURCE}" -C "${SOURCE}" rev-parse --short=12 HEAD
    OUTPUT_VARIABLE commit ERROR_VARIABLE refused OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT commit MATCHES "^[0-9a-f]+$")
    message(FATAL_ERROR "git could not name the commit of ${SOURCE}: ${refused}")
  endif()
else()
  set(commit "unknown")
endif()
file(WRITE "${OUT}.new" "#pragma once\n#define SCRIVO_SOURCE_COMMIT \"${commit}\"\n")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")
