# Sourced by the scripts that run programs built for another architecture
# (arm64) under qemu-user.
#
# Under qemu-user a program that starts another one can end up calling
# kill(-1, SIGKILL) (Qt's QProcess does when clone with CLONE_PIDFD fails
# there, as it does), which as root ends every process on the machine. So
# these programs run only in a PID namespace of their own, where kill(-1)
# reaches nothing but the namespace:
#
#   unshare --user --map-root-user --mount --pid --fork --mount-proc \
#     bash scripts/SCRIPT ...
#
# and the script refuses to run otherwise (foreign_arch_guard). The user and
# mount namespaces give the script a binfmt_misc of its own
# (foreign_arch_binfmt, Linux 6.7 or later), where qemu-aarch64 is the
# interpreter for arm64 programs: the kernel then starts an arm64 program
# like any other, so an arm64 program can start another (talvok its keeper),
# and the machine's own binfmt_misc is left as it was.

# foreign_arch_guard WHO: fails unless this process runs in a PID namespace
# made for it: as its first process (PID 1), or below a script that was and
# exported TALVOK_PID_NAMESPACE.
foreign_arch_guard() {
  local here
  here=$(readlink /proc/self/ns/pid)
  if (($$ == 1)); then
    export TALVOK_PID_NAMESPACE=$here
    return 0
  fi
  [[ -n ${TALVOK_PID_NAMESPACE:-} && $TALVOK_PID_NAMESPACE == "$here" ]] && return 0
  echo "$1: REFUSED: programs of another architecture run under qemu-user only in a PID" >&2
  echo "$1: namespace of their own (a program that starts another may kill(-1) there);" >&2
  echo "$1: run: unshare --user --map-root-user --mount --pid --fork --mount-proc bash $1 ..." >&2
  exit 1
}

# foreign_arch_binfmt ARCH: qemu-user as the kernel's interpreter for ARCH's
# programs, in this namespace's own binfmt_misc (mounted when not yet).
foreign_arch_binfmt() {
  local dir=/proc/sys/fs/binfmt_misc name magic mask
  case $1 in
    arm64)
      name=qemu-aarch64
      magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
      mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
      ;;
    *)
      echo "foreign-arch: no qemu-user interpreter known for $1" >&2
      return 1
      ;;
  esac
  foreign_arch_guard foreign-arch.sh
  # In the machine's own user namespace the binfmt_misc mounted here would be
  # the machine's one, shared by every process on it.
  if [[ $(readlink /proc/self/ns/user) == "user:[4026531837]" ]]; then
    echo "foreign-arch: REFUSED: not in a user namespace of its own, where binfmt_misc is" >&2
    echo "foreign-arch: the machine's (unshare --user --map-root-user --mount ...)" >&2
    return 1
  fi
  [[ -e $dir/$name ]] && return 0
  if [[ ! -e $dir/register ]] && ! mount -t binfmt_misc binfmt_misc "$dir" 2>/dev/null; then
    echo "foreign-arch: cannot mount a binfmt_misc of this namespace's own (Linux 6.7 or" >&2
    echo "foreign-arch: later, in a user namespace: unshare --user --map-root-user --mount)" >&2
    return 1
  fi
  # F: the kernel opens the interpreter now, so it is found whatever the
  # program's mount namespace.
  printf '%s' ":$name:M::$magic:$mask:/usr/bin/$name:F" >"$dir/register"
}

# foreign_arch_is_native ARCH: true when ARCH is this machine's own.
foreign_arch_is_native() {
  [[ $1 == "$(dpkg --print-architecture)" ]]
}
