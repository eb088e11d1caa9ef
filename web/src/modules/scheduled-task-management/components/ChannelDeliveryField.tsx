import { useMemo } from 'react';

import { FormField, MultiSelect, type MultiSelectOption } from '../../../ui';
import { channelChatTypeLabel, channelPlatformLabel, channelSessionDisplayName, type ChannelLabels } from '../model/channelLabels';
import { distinctTargetIds, MAX_DELIVERY_TARGETS, type DeliveryTargetSession } from '../model/delivery';

export interface ChannelDeliveryLabels extends ChannelLabels {
  title: string;
  description: string;
  sessionLabel: string;
  placeholder: string;
  searchPlaceholder: string;
  empty: string;
  loadError: string;
  loading: string;
  statusRunning: string;
  statusSelected: string;
  statusHidden: string;
}

export interface ChannelDeliveryFieldProps {
  labels: ChannelDeliveryLabels;
  sessions: DeliveryTargetSession[];
  selectedIds: string[];
  /** Sessions of selected targets that the loaded list does not hold. */
  fallbackSessions: Readonly<Record<string, DeliveryTargetSession | null>>;
  loading: boolean;
  loadError: boolean;
  disabled?: boolean;
  invalid?: boolean;
  error?: string;
  searchValue?: string;
  onSearchChange?: (text: string) => void;
  maxTargets?: number;
  onChange: (ids: string[]) => void;
}

/** Picks the channel conversations a finished task's result is delivered to. */
export function ChannelDeliveryField({
  labels,
  sessions,
  selectedIds,
  fallbackSessions,
  loading,
  loadError,
  disabled = false,
  invalid = false,
  error,
  searchValue,
  onSearchChange,
  maxTargets = MAX_DELIVERY_TARGETS,
  onChange,
}: ChannelDeliveryFieldProps) {
  const options = useMemo<MultiSelectOption[]>(
    () =>
      sessions.map((session) => ({
        value: session.sessionUuid,
        label: channelSessionDisplayName(session, labels),
        description: `${channelPlatformLabel(session.platform, labels)} · ${channelChatTypeLabel(session.chatType, labels)}`,
        persistInMenu: true,
        ...(session.runtimeStatus === 'running' ? { badgeLabel: labels.statusRunning, badgeTone: 'success' as const } : {}),
      })),
    [sessions, labels],
  );
  const overrides = useMemo<MultiSelectOption[]>(
    () =>
      selectedIds
        .filter((id) => !sessions.some((session) => session.sessionUuid === id))
        .map((id) => {
          const session = fallbackSessions[id] ?? null;
          const name = channelSessionDisplayName(session, labels);
          return { value: id, label: session?.deliveryConfigHidden ? `${name} · ${labels.statusHidden}` : name };
        }),
    [selectedIds, sessions, fallbackSessions, labels],
  );
  return (
    <section className="channel-delivery-field">
      <h4 className="channel-delivery-field__title">{labels.title}</h4>
      <p className="channel-delivery-field__description">{labels.description}</p>
      <FormField label={labels.sessionLabel} error={error}>
        <MultiSelect
          aria-label={labels.sessionLabel}
          value={selectedIds}
          options={options}
          selectedOptionOverrides={overrides}
          placeholder={labels.placeholder}
          searchPlaceholder={labels.searchPlaceholder}
          searchValue={searchValue}
          onSearchChange={onSearchChange}
          localSearch={false}
          loading={loading}
          loadingText={labels.loading}
          emptyText={loadError ? labels.loadError : labels.empty}
          maxVisibleTags={2}
          disabled={disabled}
          invalid={invalid}
          onChange={(ids) => onChange(distinctTargetIds(ids).slice(0, maxTargets))}
        />
      </FormField>
    </section>
  );
}
