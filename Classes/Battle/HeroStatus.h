#pragma once

// A hero's state. Values as stored and compared by the battle.
enum class HeroStatus { None = 0, Stand = 1, Move = 2, Attack = 3, SkillA = 4, SkillB = 5, Injury = 6, Dead = 7 };
