<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja">
<context>
    <name>Help</name>
    <message>
        <source>キー:</source>
        <translation>Keys:</translation>
    </message>
    <message>
        <source>  矢印キー、テンキー、@ ; : ]   </source>
        <translation>  Arrow keys, keypad, @ ; : ]   </translation>
    </message>
    <message>
        <source>  Space を押しながら方向        </source>
        <translation>  Space held with a direction   </translation>
    </message>
    <message>
        <source>  Z X C V B N M を押している間  </source>
        <translation>  Z X C V B N M held down       </translation>
    </message>
    <message>
        <source>  一番下の段で Down             </source>
        <translation>  Down in the bottom row        </translation>
    </message>
    <message>
        <source>  Enter、Escape か P            </source>
        <translation>  Enter, Escape or P            </translation>
    </message>
    <message>
        <source>%1 を押しながら方向</source>
        <translation>%1 held with a direction</translation>
    </message>
    <message>
        <source>%1 を押している間</source>
        <translation>%1 held down</translation>
    </message>
    <message>
        <source>一番下の段で %1</source>
        <translation>%1 in the bottom row</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>カーソルを動かす</source>
        <translation>move the cursor</translation>
    </message>
    <message>
        <source>カーソルの下の塊を 1 マス押す</source>
        <translation>push the lump under the cursor one cell</translation>
    </message>
    <message>
        <source>塊を持ち上げる (Shift Chance を 1 つ使う)。離すと置く</source>
        <translation>lift the lump (uses one Shift Chance); let go to put it down</translation>
    </message>
    <message>
        <source>すぐにせり上げる (1 段 50 点)</source>
        <translation>raise the field at once (50 points a row)</translation>
    </message>
    <message>
        <source>ポーズ</source>
        <translation>pause</translation>
    </message>
    <message>
        <source>全画面と元の大きさを切り替える</source>
        <translation>switch between full screen and the window</translation>
    </message>
    <message>
        <source>ゲームコントローラー: 十字キーか左スティックで動かし、A で押す (Space)、X と B で持ち上げる</source>
        <translation>Game controller: the d-pad or the left stick moves, A pushes (Space), X and B lift</translation>
    </message>
    <message>
        <source>(Z と X)、Start でポーズ (Enter)、Back は Escape。</source>
        <translation>(Z and X), Start pauses (Enter), Back is Escape.</translation>
    </message>
    <message>
        <source>ゲームコントローラー:</source>
        <translation>Game controller:</translation>
    </message>
    <message>
        <source> %1 %2。</source>
        <translation> %1: %2.</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>none</translation>
    </message>
    <message>
        <source>十字キー左</source>
        <translation>D-pad left</translation>
    </message>
    <message>
        <source>十字キー上</source>
        <translation>D-pad up</translation>
    </message>
    <message>
        <source>十字キー右</source>
        <translation>D-pad right</translation>
    </message>
    <message>
        <source>十字キー下</source>
        <translation>D-pad down</translation>
    </message>
    <message>
        <source>左スティック左</source>
        <translation>left stick left</translation>
    </message>
    <message>
        <source>左スティック上</source>
        <translation>left stick up</translation>
    </message>
    <message>
        <source>左スティック右</source>
        <translation>left stick right</translation>
    </message>
    <message>
        <source>左スティック下</source>
        <translation>left stick down</translation>
    </message>
    <message>
        <source>左スティック押し込み</source>
        <translation>left stick press</translation>
    </message>
    <message>
        <source>右スティック押し込み</source>
        <translation>right stick press</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>ブロックを押す</source>
        <translation>Push</translation>
    </message>
    <message>
        <source>持ち上げる</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>決定</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>せり上げ</source>
        <translation>Fast rise</translation>
    </message>
    <message>
        <source>全画面</source>
        <translation>Full screen</translation>
    </message>
</context>
<context>
    <name>KeySettingsDialog</name>
    <message>
        <source>キー設定</source>
        <translation>Key settings</translation>
    </message>
    <message>
        <source>操作を選んで「追加」を押し、新しいキーかゲームコントローラーのボタンを押してください。</source>
        <translation>Select an action, press “Add”, then press the new key or game controller button.</translation>
    </message>
    <message>
        <source>操作</source>
        <translation>Action</translation>
    </message>
    <message>
        <source>キー</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>パッドのボタン</source>
        <translation>Pad buttons</translation>
    </message>
    <message>
        <source>追加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>外す</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>初期設定に戻す</source>
        <translation>Restore defaults</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>左</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>上</source>
        <translation>Up</translation>
    </message>
    <message>
        <source>右</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>下</source>
        <translation>Down</translation>
    </message>
    <message>
        <source>ブロックを押す</source>
        <translation>Push</translation>
    </message>
    <message>
        <source>持ち上げる</source>
        <translation>Lift</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>決定</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source>せり上げ (一番下の段で下)</source>
        <translation>Fast rise (Down in the bottom row)</translation>
    </message>
    <message>
        <source>全画面</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>十字キー左</source>
        <translation>D-pad left</translation>
    </message>
    <message>
        <source>十字キー上</source>
        <translation>D-pad up</translation>
    </message>
    <message>
        <source>十字キー右</source>
        <translation>D-pad right</translation>
    </message>
    <message>
        <source>十字キー下</source>
        <translation>D-pad down</translation>
    </message>
    <message>
        <source>左スティック左</source>
        <translation>left stick left</translation>
    </message>
    <message>
        <source>左スティック上</source>
        <translation>left stick up</translation>
    </message>
    <message>
        <source>左スティック右</source>
        <translation>left stick right</translation>
    </message>
    <message>
        <source>左スティック下</source>
        <translation>left stick down</translation>
    </message>
    <message>
        <source>左スティック押し込み</source>
        <translation>left stick press</translation>
    </message>
    <message>
        <source>右スティック押し込み</source>
        <translation>right stick press</translation>
    </message>
    <message>
        <source>キー: %1</source>
        <translation>Key: %1</translation>
    </message>
    <message>
        <source>パッド: %1</source>
        <translation>Pad: %1</translation>
    </message>
    <message>
        <source>「%1」に使うキーかパッドのボタンを押してください。</source>
        <translation>Press a key or pad button for “%1”.</translation>
    </message>
    <message>
        <source>このキーは使えません。</source>
        <translation>This key cannot be used.</translation>
    </message>
    <message>
        <source>「%1」を「%2」に割り当てました。</source>
        <translation>“%1” now does “%2”.</translation>
    </message>
    <message>
        <source>「%1」はもう「%2」に使われています。</source>
        <translation>“%1” is already used for “%2”.</translation>
    </message>
    <message>
        <source>「%1」にはキーが一つは要るので、「%2」は外せません。</source>
        <translation>“%1” needs at least one key, so “%2” cannot be removed.</translation>
    </message>
    <message>
        <source>外すキーかボタンを選んでください。</source>
        <translation>Select a key or button to remove.</translation>
    </message>
    <message>
        <source>「%1」を「%2」から外しました。</source>
        <translation>Removed “%1” from “%2”.</translation>
    </message>
    <message>
        <source>いつものキーとボタンに戻しました。</source>
        <translation>The game&apos;s own keys and buttons are back.</translation>
    </message>
</context>
<context>
    <name>Screen</name>
    <message>
        <source>このリプレイは記録されたとおりに再生できません。</source>
        <translation>This replay does not play as it was recorded.</translation>
    </message>
    <message>
        <source>画面のプロパティの設定の詳細で、ディスプレイのフォントサイズを</source>
        <translation>In the display settings, set the font size</translation>
    </message>
    <message>
        <source>「小さいフォント」にして起動すると、本ゲームは適切に表示されます。</source>
        <translation>to “Small Fonts” and start again for the game to show properly.</translation>
    </message>
    <message>
        <source>ルールを変更している為､得点は入りません。</source>
        <translation>The rules are changed, so no score is kept.</translation>
    </message>
    <message>
        <source>フリーモード（ランダム）</source>
        <translation>Free Mode (Random)</translation>
    </message>
    <message>
        <source>フリーモード（固定）</source>
        <translation>Free Mode (Fixed)</translation>
    </message>
    <message>
        <source>200スクロールモード</source>
        <translation>200-Rise Mode</translation>
    </message>
    <message>
        <source>動かし方</source>
        <translation>How to Play</translation>
    </message>
    <message>
        <source>記録を見る</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>おしまい</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Enterキーを押してください。</source>
        <translation>Press the Enter key.</translation>
    </message>
    <message>
        <source>残り%1</source>
        <translation>%1 left</translation>
    </message>
    <message>
        <source>方向キー</source>
        <translation>Arrow keys</translation>
    </message>
    <message>
        <source>Spaceキー</source>
        <translation>Space key</translation>
    </message>
    <message>
        <source>Vキー</source>
        <translation>V key</translation>
    </message>
    <message>
        <source>Enterキー</source>
        <translation>Enter key</translation>
    </message>
    <message>
        <source>カーソル移動</source>
        <translation>Move the cursor</translation>
    </message>
    <message>
        <source>押しながらカーソルを動かすと</source>
        <translation>Hold it and move the cursor</translation>
    </message>
    <message>
        <source>ブロックを動かせる</source>
        <translation>to push the blocks</translation>
    </message>
    <message>
        <source>押してる間、ブロックを</source>
        <translation>While held, the blocks</translation>
    </message>
    <message>
        <source>持ち上げる</source>
        <translation>are lifted up,</translation>
    </message>
    <message>
        <source>Shift Chanceの回数だけ</source>
        <translation>once per Shift Chance</translation>
    </message>
    <message>
        <source>一時停止</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>操作の説明</source>
        <translation>Controls</translation>
    </message>
    <message>
        <source>PAUSEを解除</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>記録を表示</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>やめる</source>
        <translation>End Game</translation>
    </message>
    <message>
        <source>ランダム</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>固定</source>
        <translation>Fixed</translation>
    </message>
    <message>
        <source>フリーモードの記録</source>
        <translation>Free Mode Records</translation>
    </message>
    <message>
        <source>scroll</source>
        <translation>rises</translation>
    </message>
    <message>
        <source>poped</source>
        <translation>pop</translation>
    </message>
    <message>
        <source>200スクロールモードの記録</source>
        <translation>200-Rise Mode Records</translation>
    </message>
    <message>
        <source>Spaceキーを押して下さい。</source>
        <translation>Press the Space key.</translation>
    </message>
    <message>
        <source>フリーモードの記録を初期状態に戻しますか？</source>
        <translation>Reset the Free Mode records?</translation>
    </message>
    <message>
        <source>200スクロールモードの記録を初期状態に戻しますか？</source>
        <translation>Reset the 200-Rise Mode records?</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録を作成します。</source>
        <translation>A new record of your scores is made.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録をロードできません。</source>
        <translation>The record of your scores could not be loaded.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録を初期化します。</source>
        <translation>It starts anew.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録を次のフォルダに保存できません。</source>
        <translation>The record of your scores cannot be saved in this folder:</translation>
    </message>
    <message>
        <source>記録はゲームを終了するまでの間だけ残ります。</source>
        <translation>The records last only until you quit the game.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録のファイルは読み取り専用です。</source>
        <translation>The file of your score records is read-only:</translation>
    </message>
    <message>
        <source>書き込みを許可すると次の保存から記録が残ります。それまで記録はゲームを終了するまでの間だけ残ります。</source>
        <translation>Allow writing to it and the records are kept from the next save on. Until then they last only until you quit the game.</translation>
    </message>
    <message>
        <source>ぽろむにの得点の記録を読み込めません。</source>
        <translation>The record of your scores cannot be read:</translation>
    </message>
    <message>
        <source>このファイルはそのままにして、今回の記録は保存しません。</source>
        <translation>The file is left as it is, and this time&apos;s records are not saved.</translation>
    </message>
    <message>
        <source>あと%1Scroll</source>
        <translation>Rises left: %1</translation>
    </message>
    <message>
        <source>SCORE</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>Scroll</source>
        <translation>Rises</translation>
    </message>
    <message>
        <source>得点は入りません</source>
        <translation>Not scored</translation>
    </message>
    <message>
        <source>記録を初期化する</source>
        <translation>Reset Records</translation>
    </message>
    <message>
        <source>%1poped!</source>
        <translation>%1popped!</translation>
    </message>
    <message>
        <source>デモ</source>
        <translation>Demo</translation>
    </message>
    <message>
        <source>リプレイ</source>
        <translation>Replay</translation>
    </message>
    <message>
        <source>おわり</source>
        <translation>End</translation>
    </message>
    <message>
        <source>キー</source>
        <translation> key</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <source>poromuni: 設定「%1」のキーは使えません。この操作はいつものキーで遊びます: %2</source>
        <translation>poromuni: a key setting in “%1” cannot be used; that action keeps the game&apos;s own keys: %2</translation>
    </message>
</context>
</TS>
