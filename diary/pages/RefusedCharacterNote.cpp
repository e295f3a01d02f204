/*
 * Puts the refused character in Japanese quotation marks before a fixed explanation.
 */
#include "diary/pages/RefusedCharacterNote.h"

std::string RefusedCharacterNote(std::string_view character) {
    return "「" + std::string(character) + "」はページに保存できない文字のため、入力できません";
}
