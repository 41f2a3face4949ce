#!/usr/bin/env bash
# Fuzzes the save-file reader with libFuzzer (clang, AddressSanitizer, UndefinedBehaviorSanitizer) for a
# while, starting from the sample graphs our writer produces. A short seeded run of the same check is part
# of the tests (NrbfFuzz); this is for long runs.
#   tools/nrbf/fuzz.sh [SECONDS [LIBFUZZER-ARGS...]]     default 300 seconds
# Work folder: build/h-nrbf-fuzz (or $NRBF_FUZZ_DIR): the binaries, the growing corpus, any crash inputs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="${NRBF_FUZZ_DIR:-$root/build/h-nrbf-fuzz}"
seconds="${1:-300}"
[[ $# -gt 0 ]] && shift
cxx="${CXX_FUZZ:-clang++}"
command -v "$cxx" >/dev/null || { echo "fuzz.sh: $cxx not found (install clang and libclang-rt-14-dev)" >&2; exit 1; }
mkdir -p "$work/corpus" "$work/crashes"

sources=("$root"/engine/nrbf/*.cpp "$root/tools/nrbf/SaveSamples.cpp")
flags=(-std=c++20 -O1 -g -I"$root" -I"$root/tools/nrbf")
echo "fuzz.sh: building in $work" >&2
"$cxx" "${flags[@]}" -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${sources[@]}" "$root/tools/nrbf/NrbfFuzzTarget.cpp" -o "$work/nrbf_fuzz" &
fuzzer=$!
"$cxx" "${flags[@]}" "${sources[@]}" "$root/tools/nrbf/NrbfTool.cpp" -o "$work/oakrill_nrbf"
wait "$fuzzer"
"$work/oakrill_nrbf" seeds "$work/corpus"

# The names the reader checks, so that mutations can put them back together.
dict="$work/nrbf.dict"
: > "$dict"
for word in GameData PlayerData CharacterData WeaponData WeaponCategoriesData WeaponSelectionData EpisodeData \
            LevelData m_PlayerData m_CharacterData m_WeaponData CurrentEpisode CurrentLevel m_EpisodeData \
            PlayerCoins CurrentCharacter CurrentLightWeapon CurrentHeavyWeapon CurrentRangedWeapon m_Weapons Weapon \
            Name unlock EpisodeTotalLevel Unlock m_LevelData LevelSceneName; do
  printf '"%s"\n' "$word" >> "$dict"
done

cd "$work"
exec "$work/nrbf_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=1024 -malloc_limit_mb=256 \
  -max_len=65536 -dict="$dict" -artifact_prefix="$work/crashes/" "$@" "$work/corpus"
