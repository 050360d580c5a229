-- The schema of the shipped game database "KelvarinDB2.db". The five tables that the upgrade creates or
-- rebuilds use the upgrade's own CREATE statements, word for word, because the upgrade copies them with
-- "select *"; every other table declares its key columns as primary key so that REPLACE replaces a row.

CREATE TABLE IF NOT EXISTS 'UserInfo' ( 'userID'  INTEGER NOT NULL, 'maxMapID'  INTEGER, 'currMapID'  INTEGER, 'currCoins'  INTEGER, 'achievePoint'  INTEGER, 'achieveLevel'  INTEGER, 'towerID'  INTEGER, 'towerLevel'  INTEGER, 'heroID'  INTEGER, 'heroLevel'  INTEGER, PRIMARY KEY('userID' ASC) );

CREATE TABLE IF NOT EXISTS 'LoginGift' ('giftID'  INTEGER NOT NULL,'rewardID'  INTEGER,'rewardFinish'  INTEGER,PRIMARY KEY('giftID'));

CREATE TABLE IF NOT EXISTS 'LoginGiftReward' ('rewardID'  INTEGER NOT NULL,'rewardCoin'  INTEGER,'rewardExp'  INTEGER,'rewardProp1'  INTEGER,'rewardProp2'  INTEGER,'rewardProp3'  INTEGER,'rewardProp4'  INTEGER,PRIMARY KEY('rewardID'));

CREATE TABLE IF NOT EXISTS 'MapConfig' ('mapID'  INTEGER NOT NULL,'userID'  INTEGER NOT NULL,'mapModule'  INTEGER,'towerID'  INTEGER,'towerLevel'  INTEGER,'soldierInitial'  INTEGER,'soldierTotal'  INTEGER,'soldierRecruitSpeed'  REAL(2, 2),'soldierDispatchSpeed'  REAL(2, 2),'soldierID'  INTEGER,'soldierLevel'  INTEGER,'soldierBlood'  INTEGER,'soldierAttack'  INTEGER,'soldierSpeed'  REAL(2, 2),'heroID'  INTEGER,'heroLevel'  INTEGER,'heroSpeed'  REAL,'heroBlood'  INTEGER,'heroBloodBackSpeed'  REAL,'heroBloodBackWaitTime'  REAL,'heroReliveWaitTime'  REAL,'heroAttackValue'  INTEGER,'heroAttackWaitTime'  REAL(2, 2),PRIMARY KEY('mapID' ASC, 'userID' ASC));

CREATE TABLE IF NOT EXISTS 'TowerLevel' ('towerLevel'  INTEGER NOT NULL,'currUpgradeCoin'  INTEGER,'nextUpgradeCoin'  INTEGER,'currAchieveLevel'  INTEGER,'nextAchieveLevel'  INTEGER,'soldierInitial'  INTEGER,'soldierTotal'  INTEGER,'soldierRecruitSpeed'  REAL(2, 2),'soldierDispatchSpeed'  REAL(2, 2),'towerID'  INTEGER,'soldierID'  INTEGER,'soldierLevel'  INTEGER,PRIMARY KEY('towerLevel' ASC));

CREATE TABLE Goods (goodsID INTEGER NOT NULL PRIMARY KEY, goodsType INTEGER, goodsName TEXT, goodsDesc TEXT,
    goodsPrice REAL, coinCount INTEGER, addRate REAL, buyTimes INTEGER, showSwitch INTEGER);

CREATE TABLE Prop (propID INTEGER NOT NULL PRIMARY KEY, propType INTEGER, propName TEXT, propDesc TEXT,
    salePrice INTEGER, currCount INTEGER, upperLimit INTEGER, validValue REAL, validRadius REAL, validTime REAL,
    waitTime REAL, showSwitch INTEGER);

CREATE TABLE TaskList0 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);
CREATE TABLE TaskList1 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);
CREATE TABLE TaskList2 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);
CREATE TABLE TaskList3 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);
CREATE TABLE TaskList4 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);
CREATE TABLE TaskList5 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);
CREATE TABLE TaskList6 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);
CREATE TABLE TaskList7 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);
CREATE TABLE TaskList8 (taskID INTEGER NOT NULL PRIMARY KEY, taskName TEXT, taskDesc TEXT, currCount INTEGER,
    targetCount INTEGER, targetCondition INTEGER, rewardType INTEGER, rewardPoint INTEGER, rewardCoins INTEGER,
    finishStatus INTEGER, showSwitch INTEGER);

CREATE TABLE Achieve (achieveID INTEGER NOT NULL PRIMARY KEY, achieveName TEXT, currAchievePoint INTEGER,
    nextAchievePoint INTEGER);

CREATE TABLE Talent (talentID INTEGER NOT NULL PRIMARY KEY, talentType INTEGER, talentName TEXT, talentDesc TEXT,
    talentValue INTEGER, learnState INTEGER, unlockState INTEGER, unlockCondition INTEGER, learnCondition INTEGER);

CREATE TABLE Skill (skillID INTEGER NOT NULL PRIMARY KEY, skillType INTEGER, skillName TEXT, skillDesc TEXT);

CREATE TABLE SkillLevel (skillID INTEGER NOT NULL, skillLevel INTEGER NOT NULL, skillValidValue REAL,
    skillWaitTime REAL, PRIMARY KEY (skillID, skillLevel));

CREATE TABLE Soldier (soldierID INTEGER NOT NULL PRIMARY KEY, soldierName TEXT, soldierDesc TEXT);

CREATE TABLE SoldierLevel (soldierLevel INTEGER NOT NULL PRIMARY KEY, soldierBlood INTEGER, soldierAttack INTEGER,
    soldierSpeed REAL, soldierID INTEGER);

CREATE TABLE Hero (heroID INTEGER NOT NULL PRIMARY KEY, heroName TEXT, heroDesc TEXT, heroSkillA INTEGER,
    heroSkillB INTEGER, unlockCondition INTEGER, unlockStatus INTEGER, showSwitch INTEGER);

CREATE TABLE HeroLevel (heroID INTEGER NOT NULL, heroLevel INTEGER NOT NULL, currUpgradeExp INTEGER,
    nextUpgradeExp INTEGER, moveSpeed REAL, bloodCount INTEGER, bloodBackSpeed REAL, bloodBackWaitTime REAL,
    reliveWaitTime REAL, attackValue INTEGER, attackWaitTime REAL, PRIMARY KEY (heroID, heroLevel));

CREATE TABLE Tower (towerID INTEGER NOT NULL PRIMARY KEY, towerName TEXT, towerDesc TEXT);

CREATE TABLE Map (mapID INTEGER NOT NULL PRIMARY KEY, mapModule INTEGER, mapStatus INTEGER, mapStar INTEGER,
    rewardCoin0 INTEGER, rewardCoin1 INTEGER, rewardCoin2 INTEGER, rewardCoin3 INTEGER, rewardID TEXT,
    rewardCount TEXT, rewardMinRate TEXT, rewardMaxRate TEXT, propTime TEXT, propMinRate TEXT, propMaxRate TEXT);
