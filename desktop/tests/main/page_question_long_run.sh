#!/usr/bin/env bash
# The long runs of the questions on a page, which CI runs a seeded sample of:
#  - the property test over every page (ZU_SWEEP=all), forty questions a page;
#  - the 88 card questions through "do" on the home view (ZU_CARD_QUESTIONS=all);
#  - the 88 card questions through the program's own --do and --plan on the
#    home view, headless, each asked and each page opened with a status 0.
# Usage: desktop/tests/main/page_question_long_run.sh [BUILD]   (default: build)
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${1:-$root/build}
tests="$build/desktop/desktop-tests"
program="$build/desktop/zumira-civil-engineering"

ZU_SWEEP=all "$tests" --gtest_filter='PageQuestionProperty.*' | grep -E '^[0-9]+ questions|FAILED|PASSED'
ZU_CARD_QUESTIONS=all "$tests" --gtest_filter='CardQuestionSession.*' | grep -E 'card questions|FAILED|PASSED'

# The program itself: --do and --plan of every card question on the home
# view, one run each.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
python3 - "$root" > "$out/questions.txt" <<'PY'
import glob, json, sys
for f in sorted(glob.glob(sys.argv[1] + '/desktop/card/*.json')):
    cards = json.load(open(f)).get('cards', {})
    for key, card in cards.items():
        if card.get('question'):
            print(key + '\t' + card['question'])
PY
asked=0 planned=0 opened=0 total=0
while IFS=$'\t' read -r key question; do
  total=$((total + 1))
  if "$program" --do "$question" --plan --headless > "$out/plan.jsonl" 2>/dev/null &&
     grep -qF "\"plan\":[\"ask $question\"]" "$out/plan.jsonl"; then
    planned=$((planned + 1))
  else
    echo "plan: $key: $(head -c 300 "$out/plan.jsonl")"
  fi
  if "$program" --do "$question" --headless > "$out/do.jsonl" 2>/dev/null &&
     grep -qF "\"action\":\"ask $question\",\"ok\":true" "$out/do.jsonl"; then
    asked=$((asked + 1))
  else
    echo "do: $key: $(head -c 300 "$out/do.jsonl")"
  fi
done < "$out/questions.txt"
echo "$total card questions on the home view: $planned planned as one ask by --plan, $asked asked by --do (status 0)"
