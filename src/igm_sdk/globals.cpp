// The globals of a visit, defined once.
#include "igm_sdk/igm_sdk.h"

// Holds the one copy of the state a visit shares: lordinfo fills lord and player from LORD's
// files, and WriteLordInfo hands them back.
PlayerRecord player;
PlayerRecord opponent;
PlayerRecord npc;
MonsterRecord monster;
ItemRecord current_treasure;
TreasureRecord treasure;
unsigned char MapData[MAP_CELLS + 1];
int16_t map_number = 0;
HostInfo lord;

char act1[ACTION_LINE];
char act2[ACTION_LINE];
char act3[ACTION_LINE];
char tempfile[128];
char filename[128];

// Joined directly to file names, as in doorpath + "GYPSY.DAT", so it must end in a separator or be
// empty.
char doorpath[128];
char node[5];
char executable[15] = "thrnwds";
char description[81] = "`%T`7hornwild of `#B`5risgal";
char configfile[128];
int16_t polltime = 50;
uint8_t majorbbs = 0;
uint8_t answered = 0;
uint8_t time_op = 0;
uint8_t total_npcs = 10;
int16_t nodes = 0;
uint8_t max_resurrections = 3;
int16_t exit_on_death = 1;
int16_t spell[6];
std::vector<DirectoryEntry> list;
// Set to 1 as lordinfo's last step.
uint8_t read_lord = 0;
uint8_t talisman_plays = 0;
uint8_t attackedtrainee = 0;
uint8_t challengeplays = 0;
int16_t currentday = 0;
int16_t opponent_node = 0;
